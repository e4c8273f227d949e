'use client';

import { useEffect, useState } from 'react';
import { Alert, Button, Card, Col, QRCode, Row, Tag, Typography } from 'antd';
import { CopyOutlined, DownloadOutlined } from '@ant-design/icons';
import PageContainer from '@/components/PageContainer';
import { appVersionApi } from '@/lib/endpoints/workspace';
import { DEFAULT_APP_VERSION, absoluteDownloadUrl, withDefaults, type AppVersion } from '@/lib/workspace/appVersion';
import * as palette from '@/lib/palette';

export default function AppDownloadPage() {
  const [version, setVersion] = useState<AppVersion>(DEFAULT_APP_VERSION);
  const [origin, setOrigin] = useState('');
  const [busy, setBusy] = useState(false);

  useEffect(() => {
    setOrigin(window.location.origin);
    appVersionApi
      .latest()
      .then((v) => setVersion(withDefaults(v)))
      .catch(() => undefined); // the defaults stand
  }, []);

  const absolute = absoluteDownloadUrl(version.downloadUrl, origin);
  const available = absolute !== '';
  const download = () => {
    setBusy(true);
    setTimeout(() => {
      setBusy(false);
      window.open(version.downloadUrl, '_blank', 'noopener');
    }, 500);
  };

  return (
    <PageContainer
      title="LumoraAI APP 下载"
      description="下载并安装LumoraAI移动应用，随时随地管理您的业务"
      breadcrumb={[{ title: '首页', href: '/customer/dashboard' }, { title: 'APP 下载' }]}
    >
      <Card>
        <Row gutter={32}>
          <Col xs={24} md={15}>
            <Tag color="purple">最新版本</Tag>
            <Typography.Title level={2} style={{ margin: '8px 0' }}>
              {`v${version.version}`}
            </Typography.Title>
            <Typography.Text type="secondary">{`Build ${version.buildNumber}`}</Typography.Text>
            {version.forceUpdate ? (
              <Alert type="warning" showIcon style={{ marginTop: 12 }} message="必须更新到最新版本才能继续使用" />
            ) : null}
            <Typography.Title level={5} style={{ marginTop: 16 }}>
              更新内容
            </Typography.Title>
            <Typography.Paragraph style={{ whiteSpace: 'pre-wrap' }}>{version.changelog}</Typography.Paragraph>
            <Row gutter={16} style={{ marginBottom: 16 }}>
              <Col span={12}>
                <Card size="small">
                  <div style={{ color: palette.textSecondary }}>版本</div>
                  <div style={{ fontWeight: 600 }}>{`v${version.version}`}</div>
                </Card>
              </Col>
              <Col span={12}>
                <Card size="small">
                  <div style={{ color: palette.textSecondary }}>大小</div>
                  <div style={{ fontWeight: 600 }} data-testid="app-size">
                    {version.size}
                  </div>
                </Card>
              </Col>
            </Row>
            <Button type="primary" size="large" icon={<DownloadOutlined />} loading={busy} disabled={!available} onClick={download}>
              {available ? '下载安装包' : '暂无安装包'}
            </Button>
            <Button
              size="large"
              icon={<CopyOutlined />}
              style={{ marginLeft: 12 }}
              disabled={!available}
              onClick={() => void navigator.clipboard?.writeText(absolute).catch(() => undefined)}
            >
              复制下载链接
            </Button>
          </Col>
          <Col xs={24} md={9} style={{ textAlign: 'center' }}>
            {origin && available ? <QRCode aria-label="App 下载二维码" value={absolute} size={180} style={{ margin: '0 auto' }} /> : null}
            <div style={{ marginTop: 12, fontWeight: 600 }}>扫码下载 App</div>
            <Typography.Text type="secondary">或访问上方链接下载</Typography.Text>
            <div style={{ fontSize: 12, color: palette.textSecondary, wordBreak: 'break-all', marginTop: 8 }} data-testid="download-address">
              {absolute}
            </div>
          </Col>
        </Row>
      </Card>
    </PageContainer>
  );
}
