import { Table } from 'antd';
import VocabTag from '@/components/VocabTag';
import { dateTime, EARNING_TYPES, recordCustomer } from '@/lib/admin/rules';
import type { EarningRecord } from '@/lib/endpoints/admin';
import * as palette from '@/lib/palette';
import type { ListSort, TableBinding } from '@/lib/useListPage';
import { sortable } from '@/lib/listSort';

export default function EarningsTable({ table, sort }: { table: TableBinding<EarningRecord>; sort: ListSort }) {
  return (
    <Table<EarningRecord>
      rowKey={(r) => String(r.id ?? `${r.createdAt}-${r.type}-${r.amount}`)}
      {...table}
      locale={{ emptyText: '暂无收益记录' }}
      pagination={{ ...table.pagination, showTotal: (n) => `共 ${n} 条` }}
      columns={[
        { title: '时间', dataIndex: 'createdAt', ...sortable('createdAt', sort), width: 150, render: (t: string) => dateTime(t) },
        { title: '代理商', dataIndex: 'agentName', render: (n?: string | null) => n || '-' },
        { title: '客户', key: 'customer', render: (_, r) => recordCustomer(r) },
        { title: '类型', dataIndex: 'type', ...sortable('type', sort), width: 110, render: (t: string) => <VocabTag vocabulary={EARNING_TYPES} value={t} /> },
        {
          title: '金额',
          dataIndex: 'amount',
          ...sortable('amount', sort),
          width: 120,
          render: (n: number) => <span style={{ color: palette.success, fontWeight: 600 }}>+¥{(Number(n) || 0).toFixed(2)}</span>,
        },
        { title: '备注', dataIndex: 'description', render: (d?: string | null) => d || '-' },
      ]}
    />
  );
}
