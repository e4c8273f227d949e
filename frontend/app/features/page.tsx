'use client';

import Link from 'next/link';
import { Button, Card, Col, Row, Typography } from 'antd';
import {
  ApiOutlined,
  AimOutlined,
  BarChartOutlined,
  FolderOpenOutlined,
  RobotOutlined,
  ShareAltOutlined,
  TeamOutlined,
  UserOutlined,
} from '@ant-design/icons';
import * as palette from '@/lib/palette';

const FEATURES = [
  { id: 'matrix', icon: <UserOutlined />, title: '数字人平台', text: '用少量素材克隆形象与声音，批量生成口播视频，统一管理多个账号的出镜形象。' },
  { id: 'ai-content', icon: <RobotOutlined />, title: 'AI内容生成', text: '从选题、脚本到图文与短视频，按模板分步生成，并为 AI 生成的内容加注标识。' },
  { id: 'recruitment', icon: <TeamOutlined />, title: '智能招聘', text: '统一发布职位，在各招聘平台上按条件寻找候选人，自动打招呼并跟踪沟通进度。' },
  { id: 'acquisition', icon: <AimOutlined />, title: '智能获客', text: '发现对您的内容感兴趣的潜在客户，给出意向评分，配合跟评与任务持续跟进。' },
  { id: 'materials', icon: <FolderOpenOutlined />, title: '素材库', text: '生成的文案、图片和视频集中保存，支持预览、下载与复用，团队协作不丢稿。' },
  { id: 'referral', icon: <ShareAltOutlined />, title: '推荐分享', text: '为作品生成分享码，追踪每一次转发带来的访客，清楚看到传播的来源与效果。' },
  { id: 'analytics', icon: <BarChartOutlined />, title: '数据分析', text: '获客、招聘、分享与用量数据汇总成看板，按 7、30、90 天对比趋势。' },
  { id: 'api', icon: <ApiOutlined />, title: '开放API', text: '接入您自己的大模型服务商密钥，或通过接口把平台能力集成到现有业务系统。' },
];

export default function FeaturesPage() {
  return (
    <main style={{ maxWidth: 1120, margin: '0 auto', padding: '48px 24px' }}>
      <div style={{ textAlign: 'center', marginBottom: 40 }}>
        <Typography.Title>功能介绍</Typography.Title>
        <Typography.Paragraph type="secondary" style={{ fontSize: 16 }}>
          一个平台覆盖内容创作、招聘、获客与推荐分享，让中小企业用更少的人做更多的事。
        </Typography.Paragraph>
      </div>
      <Row gutter={[24, 24]}>
        {FEATURES.map((f) => (
          <Col key={f.id} xs={24} sm={12} lg={6} id={f.id}>
            <Card hoverable style={{ height: '100%' }}>
              <div style={{ fontSize: 28, color: palette.primary, marginBottom: 12 }}>{f.icon}</div>
              <Typography.Title level={4} style={{ marginTop: 0 }}>{f.title}</Typography.Title>
              <Typography.Paragraph type="secondary" style={{ marginBottom: 0 }}>{f.text}</Typography.Paragraph>
            </Card>
          </Col>
        ))}
      </Row>
      <div style={{ textAlign: 'center', marginTop: 40 }}>
        <Link href="/login">
          <Button type="primary" size="large">登录使用</Button>
        </Link>
      </div>
    </main>
  );
}
