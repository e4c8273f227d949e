'use client';

import { useEffect, useState } from 'react';
import { Alert, Card, Image, Spin, Steps, Typography } from 'antd';
import { QrcodeOutlined } from '@ant-design/icons';
import PageContainer from '@/components/PageContainer';
import { resolveMediaUrl } from '@/lib/config';
import { toast } from '@/lib/toast';
import * as palette from '@/lib/palette';

export default function CustomerSupportPage() {
  const [url, setUrl] = useState<string | null>(null);
  const [loading, setLoading] = useState(true);

  useEffect(() => {
    let live = true;
    fetch(resolveMediaUrl('/api/support/qrcode'))
      .then((r) => r.json() as Promise<{ success?: boolean; data?: { url?: string | null } }>)
      .then((body) => {
        if (live && body?.success && body.data?.url) setUrl(body.data.url);
      })
      .catch(() => toast.error('加载客服二维码失败'))
      .finally(() => live && setLoading(false));
    return () => {
      live = false;
    };
  }, []);

  return (
    <PageContainer
      title="在线客服"
      description="微信扫码添加企业微信，立即获取专业客服支持"
      breadcrumb={[{ title: '首页', href: '/customer/dashboard' }, { title: '在线客服' }]}
    >
      <Card style={{ maxWidth: 640, margin: '0 auto', textAlign: 'center' }}>
        <div style={{ display: 'inline-block', padding: 12, border: `3px solid ${palette.wechat}`, borderRadius: 12, marginBottom: 16 }}>
          {loading ? (
            <div style={{ width: 260, height: 260, display: 'flex', alignItems: 'center', justifyContent: 'center' }}>
              <Spin />
            </div>
          ) : url ? (
            <div>
              <Image src={resolveMediaUrl(url)} width={260} height={260} alt="企业微信客服二维码" />
              <div style={{ color: palette.textSecondary, fontSize: 12 }}>点击放大</div>
            </div>
          ) : (
            <div style={{ width: 260, height: 260, display: 'flex', flexDirection: 'column', alignItems: 'center', justifyContent: 'center', color: palette.textSecondary }}>
              <QrcodeOutlined style={{ fontSize: 64, marginBottom: 12 }} />
              客服二维码准备中...
            </div>
          )}
        </div>
        <Typography.Title level={4}>扫码添加企业微信客服</Typography.Title>
        <Typography.Paragraph type="secondary">打开微信扫一扫，扫描二维码即可添加</Typography.Paragraph>
        <div style={{ textAlign: 'left', marginTop: 24 }}>
          <Typography.Title level={5}>如何获取帮助</Typography.Title>
          <Steps
            direction="vertical"
            size="small"
            current={-1}
            items={[
              { title: '第一步：扫描二维码', description: '打开微信，使用扫一扫功能扫描上方二维码' },
              { title: '第二步：添加企业微信', description: '点击添加好友，通过后即可开始咨询' },
              { title: '第三步：描述您的问题', description: '直接发送您的问题、截图或需求，客服将尽快回复' },
            ]}
          />
        </div>
        <Alert
          type="info"
          showIcon
          style={{ textAlign: 'left', marginTop: 16 }}
          message="客服工作时间：工作日 9:00 - 18:00"
          description="如遇紧急问题或非工作时间，您也可以通过工单系统提交问题，我们将在第一时间处理"
        />
      </Card>
    </PageContainer>
  );
}
