'use client';

import { useRouter } from 'next/navigation';
import { Button, Card, Col, Row, Tag } from 'antd';
import { CheckOutlined } from '@ant-design/icons';
import PageContainer from '@/components/PageContainer';
import * as palette from '@/lib/palette';

const PLANS = [
  { key: 'basic', name: '基础版', price: '¥299 / 月', features: ['AI 图文与脚本创作', '素材库 10 GB', '1 个数字人形象'] },
  { key: 'pro', name: '专业版', price: '¥899 / 月', features: ['短视频与数字人口播', '智能获客与跟评', '推荐分享追踪', '素材库 100 GB'], recommended: true },
  { key: 'enterprise', name: '企业版', price: '¥2,599 / 月', features: ['智能招聘与自动沟通', '员工与权限管理', '开放 API 接入', '专属服务顾问'] },
];

export default function SubscribePage() {
  const router = useRouter();
  return (
    <PageContainer title="套餐管理" description="选择适合的套餐，提交后由您的服务代理商办理开通" breadcrumb={[{ title: '首页', href: '/customer/dashboard' }, { title: '套餐管理' }]}>
      <Row gutter={[16, 16]}>
        {PLANS.map((p) => (
          <Col key={p.key} xs={24} md={8}>
            <Card title={<span>{p.name} {p.recommended ? <Tag color="purple">推荐</Tag> : null}</span>} style={{ height: '100%' }}>
              <div style={{ fontSize: 24, fontWeight: 700, color: palette.primary, marginBottom: 12 }}>{p.price}</div>
              {p.features.map((f) => (
                <div key={f} style={{ padding: '4px 0' }}>
                  <CheckOutlined style={{ color: palette.success, marginRight: 8 }} />
                  {f}
                </div>
              ))}
              <Button type="primary" block style={{ marginTop: 16 }} onClick={() => router.push('/customer/tickets?category=subscription')}>
                申请开通
              </Button>
            </Card>
          </Col>
        ))}
      </Row>
    </PageContainer>
  );
}
