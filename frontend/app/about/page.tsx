'use client';

import Link from 'next/link';
import { Card, Col, Row, Statistic, Typography } from 'antd';
import { CONTACT_LINES } from '@/lib/site';

const CAPABILITIES = [
  { title: '内容创作', text: '把选题、脚本、配图、配音和剪辑串成一条流水线，按模板稳定产出。' },
  { title: '线索获取', text: '从公开互动中发现潜在客户，结合评分与跟进记录管理转化。' },
  { title: '人才招聘', text: '统一管理职位与候选人，减少在多个招聘平台之间的重复操作。' },
  { title: '推荐传播', text: '用分享码衡量每一次转发的效果，让口碑传播可以被看见。' },
];

const FIGURES = [
  { title: '业务模块', value: 8 },
  { title: '接入模型服务商', value: 3 },
  { title: '角色区域', value: 3 },
  { title: '桌面版版本', value: '3.6.2' },
];

const TECH = [
  '多租户架构：客户、代理商与平台管理员各自独立的数据与权限边界。',
  '模型中立：通过兼容 OpenAI 的接口接入多家大模型服务商，密钥保存在系统凭据库中。',
  '桌面版：在本机完成视频合成，素材无需上传即可剪辑。',
  '安全：密码加盐哈希保存，登录令牌有效期受控，可随时退出并使令牌失效。',
];

export default function AboutPage() {
  return (
    <main style={{ maxWidth: 1080, margin: '0 auto', padding: '48px 24px' }}>
      <Typography.Title>关于 LumoraAI</Typography.Title>
      <Typography.Paragraph style={{ fontSize: 16 }}>
        LumoraAI 是面向中小企业的智能商业平台。我们把 AI 内容创作、获客、招聘与推荐分享放进同一个工作台，
        由区域代理商就近提供开通与服务，帮助企业以可控的成本用好 AI。
      </Typography.Paragraph>

      <Typography.Title level={3}>平台能力</Typography.Title>
      <Row gutter={[16, 16]}>
        {CAPABILITIES.map((c) => (
          <Col key={c.title} xs={24} sm={12} lg={6}>
            <Card style={{ height: '100%' }}>
              <Typography.Title level={5} style={{ marginTop: 0 }}>{c.title}</Typography.Title>
              <Typography.Paragraph type="secondary" style={{ marginBottom: 0 }}>{c.text}</Typography.Paragraph>
            </Card>
          </Col>
        ))}
      </Row>

      <Typography.Title level={3} style={{ marginTop: 40 }}>平台概况</Typography.Title>
      <Row gutter={[16, 16]}>
        {FIGURES.map((f) => (
          <Col key={f.title} xs={12} lg={6}>
            <Card>
              <Statistic title={f.title} value={f.value} />
            </Card>
          </Col>
        ))}
      </Row>

      <Typography.Title level={3} style={{ marginTop: 40 }}>技术与安全</Typography.Title>
      <ul>
        {TECH.map((t) => (
          <li key={t} style={{ marginBottom: 8 }}>{t}</li>
        ))}
      </ul>

      <Typography.Title level={3} id="team" style={{ marginTop: 40 }}>团队</Typography.Title>
      <Typography.Paragraph>
        我们的团队由产品、算法、工程与客户成功四个小组组成，长期服务于零售、教育、本地生活与制造业客户。
      </Typography.Paragraph>

      <Typography.Title level={3} id="contact" style={{ marginTop: 40 }}>联系我们</Typography.Title>
      <Card>
        {CONTACT_LINES.map((c) => (
          <p key={c.label} style={{ margin: '4px 0' }}>
            <strong>{c.label}：</strong>
            {c.value}
          </p>
        ))}
        <p style={{ margin: '12px 0 0' }}>
          尚未开通账号？请阅读 <Link href="/register" style={{ textDecoration: 'underline' }}>开通说明</Link>。
        </p>
      </Card>
    </main>
  );
}
