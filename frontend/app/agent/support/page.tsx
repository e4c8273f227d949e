'use client';

import { Alert, Card, Col, Row, Steps, Typography } from 'antd';
import PageContainer from '@/components/PageContainer';
import SupportCode, { useSupportCode } from '@/components/support/SupportCode';
import * as palette from '@/lib/palette';

export default function AgentSupportPage() {
  const { url, loading, failed, reload } = useSupportCode();
  return (
    <PageContainer title="客服中心" breadcrumb={[{ title: '代理后台', href: '/agent/dashboard' }, { title: '客服中心' }]}>
      <Row gutter={16}>
        <Col xs={24} lg={12}>
          <Card style={{ textAlign: 'center', height: '100%' }}>
            <Typography.Title level={4} style={{ marginTop: 0 }}>
              企业微信客服
            </Typography.Title>
            <Typography.Paragraph type="secondary">扫码添加企业微信，获取专属客服支持</Typography.Paragraph>
            <SupportCode url={url} loading={loading} failed={failed} onRetry={reload} emptyText="二维码尚未配置" />
            <div style={{ fontWeight: 600 }}>扫码添加企业微信</div>
            <div style={{ color: palette.textSecondary }}>打开微信扫一扫，添加企业微信客服</div>
          </Card>
        </Col>
        <Col xs={24} lg={12}>
          <Card title="使用说明" style={{ height: '100%' }}>
            <Steps
              direction="vertical"
              current={-1}
              items={[
                { title: '步骤一：扫码添加', description: '使用微信扫描上方二维码，添加企业微信客服' },
                { title: '步骤二：描述问题', description: '通过后发送您的问题，客服将尽快为您解答' },
                { title: '步骤三：获取支持', description: '客服工作时间：工作日 9:00 - 18:00' },
              ]}
            />
            <Alert type="warning" showIcon message="如遇紧急问题，请拨打客服热线或联系您的专属客户经理" />
          </Card>
        </Col>
      </Row>
    </PageContainer>
  );
}
