'use client';

import { useEffect, useState } from 'react';
import { Alert, Card, Col, Image, Row, Spin, Steps, Typography } from 'antd';
import { QrcodeOutlined } from '@ant-design/icons';
import LoadError from '@/components/LoadError';
import PageContainer from '@/components/PageContainer';
import { resolveMediaUrl } from '@/lib/config';
import * as palette from '@/lib/palette';

/** The customer-service code the administrator uploaded; null when none is set. */
function useSupportCode() {
  const [url, setUrl] = useState<string | null>(null);
  const [loading, setLoading] = useState(true);
  // No answer (or a refusal) is not the same as "none configured".
  const [failed, setFailed] = useState(false);
  const [nonce, setNonce] = useState(0);
  useEffect(() => {
    let alive = true;
    setLoading(true);
    fetch(resolveMediaUrl('/api/support/qrcode'))
      .then((r) => r.json() as Promise<{ success?: boolean; data?: { url?: string | null } }>)
      .then((body) => {
        if (!alive) return;
        if (!body?.success) throw new Error('support code refused');
        setUrl(body.data?.url ? resolveMediaUrl(body.data.url) : null);
        setFailed(false);
      })
      .catch(() => alive && setFailed(true))
      .finally(() => alive && setLoading(false));
    return () => {
      alive = false;
    };
  }, [nonce]);
  return { url, loading, failed, reload: () => setNonce((n) => n + 1) };
}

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
            <div style={{ display: 'inline-block', padding: 12, border: `3px solid ${palette.wechat}`, borderRadius: 12, marginBottom: 12 }}>
              {loading ? (
                <div style={{ width: 260, height: 260, display: 'flex', alignItems: 'center', justifyContent: 'center' }}>
                  <Spin />
                </div>
              ) : failed ? (
                <div style={{ width: 260 }}>
                  <LoadError text="客服二维码加载失败" onRetry={reload} />
                </div>
              ) : url ? (
                <div>
                  <Image src={url} width={260} alt="企业微信客服二维码" />
                  <div style={{ color: palette.textSecondary, fontSize: 12 }}>点击放大</div>
                </div>
              ) : (
                <div style={{ width: 260, height: 260, display: 'flex', flexDirection: 'column', alignItems: 'center', justifyContent: 'center', color: palette.textSecondary }}>
                  <QrcodeOutlined style={{ fontSize: 64, marginBottom: 12 }} />
                  二维码尚未配置
                </div>
              )}
            </div>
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
