'use client';

import { useState } from 'react';
import Link from 'next/link';
import { Button, Card, Col, Row, Segmented, Tag, Typography } from 'antd';
import { CheckOutlined } from '@ant-design/icons';
import * as palette from '@/lib/palette';

const PLANS = [
  {
    name: '基础版',
    monthly: 299,
    summary: '适合刚开始尝试 AI 内容创作的个人与小团队',
    items: ['AI 图文与脚本创作', '素材库 10 GB', '1 个数字人形象', '工单支持'],
  },
  {
    name: '专业版',
    monthly: 899,
    summary: '适合有稳定内容产出与获客需求的成长型企业',
    items: ['基础版全部功能', '短视频与数字人口播', '智能获客与跟评', '推荐分享追踪', '素材库 100 GB'],
    recommended: true,
  },
  {
    name: '企业版',
    monthly: 2599,
    summary: '适合多部门协作、需要招聘与开放接口的企业',
    items: ['专业版全部功能', '智能招聘与自动沟通', '员工与权限管理', '开放 API 接入', '专属服务顾问'],
  },
];

export default function PricingPage() {
  const [cycle, setCycle] = useState<'month' | 'year'>('month');
  return (
    <main style={{ maxWidth: 1080, margin: '0 auto', padding: '48px 24px' }}>
      <div style={{ textAlign: 'center', marginBottom: 32 }}>
        <Typography.Title>价格方案</Typography.Title>
        <Typography.Paragraph type="secondary">套餐由您的服务代理商开通，以下为参考价格，实际以合同为准。</Typography.Paragraph>
        <Segmented
          aria-label="付费周期"
          tabIndex={-1}
          value={cycle}
          onChange={(v) => setCycle(v as 'month' | 'year')}
          options={[
            { label: '按月付费', value: 'month' },
            { label: <span>按年付费 <Tag color="green" style={{ marginInlineEnd: 0 }}>省20%</Tag></span>, value: 'year' },
          ]}
        />
      </div>
      <Row gutter={[24, 24]}>
        {PLANS.map((p) => {
          const price = cycle === 'month' ? p.monthly : Math.round(p.monthly * 12 * 0.8);
          return (
            <Col key={p.name} xs={24} md={8}>
              <Card style={{ height: '100%', borderColor: p.recommended ? palette.primary : undefined }}>
                <Typography.Title level={3} style={{ marginTop: 0 }}>
                  {p.name} {p.recommended ? <Tag color="purple">推荐</Tag> : null}
                </Typography.Title>
                <Typography.Paragraph type="secondary">{p.summary}</Typography.Paragraph>
                <div style={{ fontSize: 32, fontWeight: 700, color: palette.primary }}>
                  ¥{price.toLocaleString('zh-CN')}
                  <span style={{ fontSize: 14, color: palette.textSecondary, fontWeight: 400 }}>{cycle === 'month' ? ' / 月' : ' / 年'}</span>
                </div>
                <ul style={{ listStyle: 'none', padding: 0, margin: '16px 0' }}>
                  {p.items.map((it) => (
                    <li key={it} style={{ padding: '4px 0' }}>
                      <CheckOutlined style={{ color: palette.success, marginRight: 8 }} />
                      {it}
                    </li>
                  ))}
                </ul>
                <Link href="/login">
                  <Button type={p.recommended ? 'primary' : 'default'} block>
                    登录后申请开通
                  </Button>
                </Link>
              </Card>
            </Col>
          );
        })}
      </Row>
    </main>
  );
}
