'use client';

import { useEffect, useState } from 'react';
import { Alert, Card, Col, Row, Statistic } from 'antd';
import LoadError from '@/components/LoadError';
import PageContainer from '@/components/PageContainer';
import SettlementTable from '@/components/agent/settlement/SettlementTable';
import SettlementTrend from '@/components/agent/settlement/SettlementTrend';
import { rateText } from '@/lib/agent/rules';
import { agentApi, type SettlementOverview, type SettlementRecord } from '@/lib/endpoints/agent';
import { rowsOf } from '@/lib/lists';
import { toast } from '@/lib/toast';
import { useListPage } from '@/lib/useListPage';

const EMPTY: SettlementOverview = {
  totalEarnings: 0,
  monthEarnings: 0,
  pendingEarnings: 0,
  commissionRate: 0,
  customerCount: 0,
  balance: 0,
  monthlyTrend: [],
};

export default function AgentSettlementPage() {
  const [overview, setOverview] = useState<SettlementOverview>(EMPTY);
  const [failed, setFailed] = useState(false);
  const [nonce, setNonce] = useState(0);
  useEffect(() => {
    let alive = true;
    agentApi
      .settlementOverview()
      .then((o) => {
        if (!alive) return;
        setOverview({ ...EMPTY, ...o, monthlyTrend: Array.isArray(o?.monthlyTrend) ? o.monthlyTrend : [] });
        setFailed(false);
      })
      .catch(() => {
        if (alive) setFailed(true);
        toast.error('获取结算概览失败');
      });
    return () => {
      alive = false;
    };
  }, [nonce]);

  const records = useListPage<SettlementRecord, Record<string, never>>({
    filters: {},
    sort: { field: 'createdAt', order: 'descend' },
    pageSize: 20,
    // The platform pages the records, so it also sorts them.
    reloadOn: ['page', 'sort'],
    load: async ({ page, pageSize, sort }) => rowsOf(await agentApi.settlementRecords({ page, pageSize, sort: sort.field, order: sort.order })),
    onError: () => toast.error('获取结算记录失败'),
  });

  const figures = [
    { label: '累计收益（元）', value: overview.totalEarnings, precision: 2 },
    { label: '本月收益（元）', value: overview.monthEarnings, precision: 2 },
    { label: '待结算（元）', value: overview.pendingEarnings, precision: 2 },
    { label: '分成比例', text: rateText(overview.commissionRate) },
    { label: '客户数', value: overview.customerCount, precision: 0 },
    { label: '账户余额（元）', value: overview.balance, precision: 2 },
  ];

  return (
    <PageContainer title="分成结算" breadcrumb={[{ title: '代理后台', href: '/agent/dashboard' }, { title: '分成结算' }]}>
      <Alert
        type="info"
        showIcon
        style={{ marginBottom: 16 }}
        message="本页面的所有金额仅作统计计算展示，不涉及任何线上支付。实际收款与结算均在线下完成，请以线下对账为准。"
      />
      {failed ? <LoadError text="结算概览加载失败" onRetry={() => setNonce((n) => n + 1)} /> : null}
      <Row gutter={[16, 16]} style={{ marginBottom: 16, display: failed ? 'none' : undefined }}>
        {figures.map((f) => (
          <Col xs={12} md={8} xl={4} key={f.label}>
            <Card data-testid={`figure-${f.label}`}>
              {'text' in f ? <Statistic title={f.label} value={f.text} /> : <Statistic title={f.label} value={f.value ?? 0} precision={f.precision} />}
            </Card>
          </Col>
        ))}
      </Row>
      {failed ? null : <SettlementTrend trend={overview.monthlyTrend} />}
      <Card title="结算记录">
        {records.failed ? <LoadError text="结算记录加载失败" onRetry={records.reload} /> : null}
        <SettlementTable table={records.table} sort={records.sort} />
      </Card>
    </PageContainer>
  );
}
