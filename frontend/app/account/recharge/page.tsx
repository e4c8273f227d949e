'use client';

import { useEffect, useState } from 'react';
import dynamic from 'next/dynamic';
import { Skeleton } from 'antd';
import PageContainer from '@/components/PageContainer';
import type { SubscriptionAnswer } from '@/components/account/SubscriptionView';
import { apiService } from '@/lib/apiService';
import { toast } from '@/lib/toast';

// The history table is the page's heaviest part; it loads alongside the answer.
const SubscriptionView = dynamic(() => import('@/components/account/SubscriptionView'), {
  ssr: false,
  loading: () => <Skeleton active title={false} paragraph={{ rows: 8 }} />,
});

export default function SubscriptionPage() {
  const [data, setData] = useState<SubscriptionAnswer>({});
  const [loading, setLoading] = useState(true);

  useEffect(() => {
    apiService
      .get<SubscriptionAnswer>('/account/subscription')
      .then((d) => setData(d ?? {}))
      .catch((e: Error) => toast.error(e.message || '订阅信息加载失败'))
      .finally(() => setLoading(false));
  }, []);

  return (
    <PageContainer title="订阅管理" loading={loading} skeletonType="table" breadcrumb={[{ title: '首页', href: '/customer/dashboard' }, { title: '订阅管理' }]}>
      <SubscriptionView data={data} />
    </PageContainer>
  );
}
