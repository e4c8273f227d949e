'use client';

import { useEffect, useState } from 'react';
import { Card, Col, Descriptions, Row, Statistic } from 'antd';
import PageContainer from '@/components/PageContainer';
import { fetchApi } from '@/lib/fetchApi';
import { toast } from '@/lib/toast';

interface Account {
  id?: number | string;
  accountId?: string;
  phone?: string;
  memberType?: string;
  planName?: string;
  expireAt?: string;
  expiresAt?: string;
}

const USAGE_LABELS: Record<string, string> = {
  aiCreations: 'AI 创作',
  videos: '视频生成',
  images: '图片生成',
  digitalHumans: '数字人',
  leads: '线索',
  candidates: '候选人',
  shares: '分享',
  tokens: 'Token 消耗',
  apiCalls: 'API 调用',
};

export default function AccountOverviewPage() {
  const [account, setAccount] = useState<Account | null>(null);
  const [usage, setUsage] = useState<Record<string, number>>({});
  const [loading, setLoading] = useState(true);

  useEffect(() => {
    let alive = true;
    Promise.allSettled([fetchApi.get<Account>('/api/account'), fetchApi.get<Record<string, number>>('/api/account/usage-stats')]).then(([a, u]) => {
      if (!alive) return;
      if (a.status === 'fulfilled') setAccount(a.value ?? null);
      if (u.status === 'fulfilled' && u.value && typeof u.value === 'object') setUsage(u.value);
      if (a.status === 'rejected') toast.error((a.reason instanceof Error && a.reason.message) || '账号信息加载失败');
      setLoading(false);
    });
    return () => {
      alive = false;
    };
  }, []);

  const counters = Object.entries(usage).filter(([, v]) => typeof v === 'number' && v > 0);
  const expiry = account?.expireAt || account?.expiresAt;

  return (
    <PageContainer title="账号总览" loading={loading} skeletonType="detail" breadcrumb={[{ title: '首页', href: '/customer/dashboard' }, { title: '账号总览' }]}>
      <Card style={{ marginBottom: 24 }}>
        <Descriptions column={{ xs: 1, md: 2 }}>
          <Descriptions.Item label="账号 ID">{account?.accountId ?? account?.id ?? '-'}</Descriptions.Item>
          <Descriptions.Item label="手机号">{account?.phone ?? '-'}</Descriptions.Item>
          <Descriptions.Item label="会员类型">{account?.memberType ?? account?.planName ?? '-'}</Descriptions.Item>
          <Descriptions.Item label="到期时间">{expiry ? new Date(expiry).toLocaleDateString('zh-CN') : '-'}</Descriptions.Item>
        </Descriptions>
      </Card>
      {counters.length > 0 ? (
        <Row gutter={[16, 16]}>
          {counters.map(([key, value]) => (
            <Col key={key} xs={12} md={6}>
              <Card>
                <Statistic title={USAGE_LABELS[key] ?? key} value={value} />
              </Card>
            </Col>
          ))}
        </Row>
      ) : null}
    </PageContainer>
  );
}
