'use client';

import { useEffect } from 'react';
import { Alert, Card, Steps, Typography } from 'antd';
import PageContainer from '@/components/PageContainer';
import SupportCode, { useSupportCode } from '@/components/support/SupportCode';
import { toast } from '@/lib/toast';

export default function CustomerSupportPage() {
  const { url, loading, failed } = useSupportCode();
  useEffect(() => {
    if (failed) toast.error('加载客服二维码失败');
  }, [failed]);

  return (
    <PageContainer
      title="在线客服"
      description="微信扫码添加企业微信，立即获取专业客服支持"
      breadcrumb={[{ title: '首页', href: '/customer/dashboard' }, { title: '在线客服' }]}
    >
      <Card style={{ maxWidth: 640, margin: '0 auto', textAlign: 'center' }}>
        <SupportCode url={url} loading={loading} emptyText="客服二维码准备中..." gap={16} square />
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
