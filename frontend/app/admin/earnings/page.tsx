'use client';

import dynamic from 'next/dynamic';
import { useEffect, useState } from 'react';
import { Button, Card, Col, DatePicker, Row, Select, Skeleton, Space } from 'antd';
import { SearchOutlined } from '@ant-design/icons';
import PageContainer from '@/components/PageContainer';
import FigureCard from '@/components/admin/common/FigureCard';
import { useEarnings, type EarningsFilters } from '@/components/admin/earnings/useEarnings';
import { EARNING_TYPES, money, sumBy } from '@/lib/admin/rules';
import { adminApi, type AdminAgent } from '@/lib/endpoints/admin';
import * as palette from '@/lib/palette';
import { vocabOptions } from '@/lib/vocabulary';

const EarningsRanking = dynamic(() => import('@/components/admin/earnings/EarningsRanking'), { ssr: false, loading: TableSkeleton });
const EarningsTable = dynamic(() => import('@/components/admin/earnings/EarningsTable'), { ssr: false, loading: TableSkeleton });

function TableSkeleton() {
  return <Skeleton active title={false} paragraph={{ rows: 6 }} />;
}

export default function AdminEarningsPage() {
  const { list, summary } = useEarnings();
  const [draft, setDraft] = useState<EarningsFilters>({});
  const [agents, setAgents] = useState<AdminAgent[]>([]);

  useEffect(() => {
    let alive = true;
    adminApi
      .agents({ pageSize: 100 })
      .then((a) => alive && setAgents(a))
      .catch(() => undefined);
    return () => {
      alive = false;
    };
  }, []);

  const search = () => {
    list.table.onChange({ current: 1 }, {}, {});
    list.applyFilters({ ...draft });
  };

  return (
    <PageContainer title="收益管理" description="代理商收益排行与收益明细">
      <Row gutter={[16, 16]} style={{ marginBottom: 16 }}>
        <Col xs={24} md={8}>
          <FigureCard label="代理商累计收益" value={money(sumBy(summary, (s) => s.totalRevenue))} color={palette.primary} />
        </Col>
        <Col xs={24} md={8}>
          <FigureCard label="代理商客户总数" value={sumBy(summary, (s) => s.customerCount)} color={palette.cyan} />
        </Col>
        <Col xs={24} md={8}>
          <FigureCard label="收益记录条数" value={list.total ?? 0} color={palette.orange} />
        </Col>
      </Row>
      <EarningsRanking rows={summary} loading={list.loading && !list.loaded} />
      <Card title="收益明细">
        <Space wrap style={{ marginBottom: 16 }}>
          <Select
            allowClear
            showSearch
            optionFilterProp="label"
            placeholder="按代理商筛选"
            style={{ width: 200 }}
            value={draft.agentId}
            onChange={(v) => setDraft({ ...draft, agentId: v })}
            options={agents.map((a) => ({ value: a.id, label: a.name || a.phone }))}
          />
          <Select
            allowClear
            placeholder="按类型筛选"
            style={{ width: 160 }}
            value={draft.type}
            onChange={(v?: string) => setDraft({ ...draft, type: v })}
            options={vocabOptions(EARNING_TYPES)}
          />
          <DatePicker.RangePicker value={draft.range ?? null} onChange={(r) => setDraft({ ...draft, range: r })} />
          <Button type="primary" icon={<SearchOutlined />} onClick={search}>
            查询
          </Button>
        </Space>
        <EarningsTable table={list.table} />
      </Card>
    </PageContainer>
  );
}
