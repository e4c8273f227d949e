// A preview of the service page customers and agents see.

import { Card, Image } from 'antd';
import { QrcodeOutlined } from '@ant-design/icons';
import * as palette from '@/lib/palette';

/** What customers and agents see on their service page, with the code given. */
export default function SupportPreview({ url }: { url: string | null }) {
  return (
    <Card title="预览效果" style={{ height: '100%' }}>
      <div style={{ color: palette.textSecondary, marginBottom: 16 }}>客户和代理商在“客服中心”页面将看到以下效果：</div>
      <div
        data-testid="support-preview"
        style={{ border: `1px solid ${palette.border}`, borderRadius: 12, padding: 24, textAlign: 'center', background: palette.lavender }}
      >
        <div style={{ fontSize: 18, fontWeight: 600, color: palette.text }}>客服中心</div>
        <div style={{ fontWeight: 500, marginTop: 12 }}>扫码添加企业微信客服</div>
        <div style={{ color: palette.textSecondary, fontSize: 13, margin: '4px 0 16px' }}>使用微信扫描下方二维码，即可添加我们的企业微信客服</div>
        <div style={{ display: 'inline-block', padding: 8, background: palette.white, border: `2px solid ${palette.wechat}`, borderRadius: 8 }}>
          {url ? (
            <Image src={url} width={220} preview={false} alt="企业微信客服二维码预览" />
          ) : (
            <div style={{ width: 220, height: 220, display: 'flex', flexDirection: 'column', alignItems: 'center', justifyContent: 'center', color: palette.textMuted }}>
              <QrcodeOutlined style={{ fontSize: 48, marginBottom: 8 }} />
              未配置二维码
            </div>
          )}
        </div>
        <div style={{ color: palette.textSecondary, fontSize: 12, marginTop: 12 }}>扫码后我们的客服人员将在企业微信中为您服务</div>
      </div>
    </Card>
  );
}
