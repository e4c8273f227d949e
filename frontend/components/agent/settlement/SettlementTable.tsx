// The agent's settlement records.

import type { ColumnsType } from 'antd/es/table';
import Table from '@/components/LazyTable';
import VocabTag from '@/components/VocabTag';
import { dateTimeText, moneyText, SETTLEMENT_STATES, SETTLEMENT_TYPES } from '@/lib/agent/rules';
import type { SettlementRecord } from '@/lib/endpoints/agent';
import type { ListSort, TableBinding } from '@/lib/useListPage';
import { sortable } from '@/lib/listSort';

// Sortable by type, amount, state and payment time: the platform sorts, as it pages.
const columnsFor = (sort: ListSort): ColumnsType<SettlementRecord> => [
  { title: '类型', dataIndex: 'type', ...sortable('type', sort), width: 120, render: (v: string) => <VocabTag vocabulary={SETTLEMENT_TYPES} value={v} /> },
  { title: '金额（元）', dataIndex: 'amount', ...sortable('amount', sort), width: 140, render: (v: number) => moneyText(v) },
  { title: '状态', dataIndex: 'status', ...sortable('status', sort), width: 100, render: (v: string) => <VocabTag vocabulary={SETTLEMENT_STATES} value={v} /> },
  { title: '说明', dataIndex: 'description', render: (v?: string | null) => (v && v.trim() ? v : '—') },
  { title: '到账时间', dataIndex: 'paidAt', ...sortable('paidAt', sort), width: 170, render: (v?: string | null) => dateTimeText(v) },
];

export default function SettlementTable({ table, sort }: { table: TableBinding<SettlementRecord>; sort: ListSort }) {
  return <Table<SettlementRecord> rowKey="id" columns={columnsFor(sort)} {...table} pagination={{ ...table.pagination, showTotal: (n) => `共 ${n} 条` }} />;
}
