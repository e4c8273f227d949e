// The keys page's "配置说明" box.

import { useState } from 'react';
import { Alert, Card, Col, Row } from 'antd';
import { PROVIDERS } from '@/lib/apiKeys/rules';

/** The closable "配置说明" box; once closed it stays closed for the page's life. */
export default function ProviderGuide() {
  const [open, setOpen] = useState(true);
  if (!open) return null;
  return (
    <Alert
      type="info"
      showIcon
      closable
      onClose={() => setOpen(false)}
      style={{ marginBottom: 16 }}
      message="配置说明"
      description={
        <>
          <p>配置至少一家服务商的API Key后，AI创作工厂的全部功能即可使用。三家服务商都配置效果最佳（智能剪辑需要火山方舟支持视频理解模型）。</p>
          <Row gutter={[12, 12]}>
            {PROVIDERS.map((p) => (
              <Col key={p.value} xs={24} md={8}>
                <Card size="small" title={p.name}>
                  <div style={{ fontSize: 12 }}>{p.models}</div>
                  <div style={{ fontSize: 12, marginTop: 4 }}>{p.features}</div>
                  <div style={{ fontSize: 12, marginTop: 4 }}>
                    申请入口：
                    <a href={p.consoleUrl} target="_blank" rel="noopener noreferrer">
                      {p.consoleUrl}
                    </a>
                  </div>
                </Card>
              </Col>
            ))}
          </Row>
        </>
      }
    />
  );
}
