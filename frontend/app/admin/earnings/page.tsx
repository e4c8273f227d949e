'use client';

import dynamic from 'next/dynamic';
import { useState } from 'react';
import { Card, Skeleton } from 'antd';
import LoadError from '@/components/LoadError';
import PageContainer from '@/components/PageContainer';
import FigureRow from '@/components/FigureRow';
import { useEarnings, type EarningsFilters as Filters } from '@/components/admin/earnings/useEarnings';
import SettleBar from '@/components/admin/earnings/SettleBar';
import { money, sumBy } from '@/lib/admin/rules';
import type { Id } from '@/lib/endpoints/admin';
import * as palette from '@/lib/palette';

const EarningsRanking = dynamic(() => import('@/components/admin/earnings/EarningsRanking'), { ssr: false, loading: TableSkeleton });
const EarningsTable = dynamic(() => import('@/components/admin/earnings/EarningsTable'), { ssr: false, loading: TableSkeleton });
// The date range picker is heavy; the filters follow the figures.
const EarningsFilters = dynamic(() => import('@/components/admin/earnings/EarningsFilters'), { ssr: false });

function TableSkeleton() {
  return <Skeleton active title={false} paragraph={{ rows: 6 }} />;
}

export default function AdminEarningsPage() {
  const { list, summary } = useEarnings();
  const [selected, setSelected] = useState<Id[]>([]);

  const search = (f: Filters) => {
    setSelected([]);
    list.table.onChange({ current: 1 }, {}, {});
    list.applyFilters(f);
  };

  return (
    <PageContainer title="收益管理" description="代理商收益排行与收益明细">
      <FigureRow
        loading={list.loading && !list.loaded}
        failed={list.failed}
        items={[
          { label: '代理商累计收益', value: money(sumBy(summary, (s) => s.totalRevenue)), color: palette.primary },
          { label: '代理商客户总数', value: sumBy(summary, (s) => s.customerCount), color: palette.cyan },
          { label: '收益记录条数', value: list.total ?? 0, color: palette.orange },
        ]}
      />
      {list.failed ? null : <EarningsRanking rows={summary} loading={list.loading && !list.loaded} />}
      <Card title="收益明细">
        <EarningsFilters onSearch={search} />
        {list.failed ? <LoadError text="收益记录加载失败" onRetry={list.reload} /> : null}
        <SettleBar
          rows={list.rows}
          selected={selected}
          onMarked={() => {
            setSelected([]);
            list.reload();
          }}
        />
        <EarningsTable table={list.table} sort={list.sort} selected={selected} onSelect={setSelected} />
      </Card>
    </PageContainer>
  );
}
