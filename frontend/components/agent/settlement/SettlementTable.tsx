import type { ColumnsType } from 'antd/es/table';
import Table from '@/components/LazyTable';
import VocabTag from '@/components/VocabTag';
import { dateTimeText, moneyText, SETTLEMENT_STATES, SETTLEMENT_TYPES } from '@/lib/agent/rules';
import type { SettlementRecord } from '@/lib/endpoints/agent';
import type { TableBinding } from '@/lib/useListPage';

const columns: ColumnsType<SettlementRecord> = [
  { title: '类型', dataIndex: 'type', width: 120, render: (v: string) => <VocabTag vocabulary={SETTLEMENT_TYPES} value={v} /> },
  { title: '金额（元）', dataIndex: 'amount', width: 140, render: (v: number) => moneyText(v) },
  { title: '状态', dataIndex: 'status', width: 100, render: (v: string) => <VocabTag vocabulary={SETTLEMENT_STATES} value={v} /> },
  { title: '说明', dataIndex: 'description', render: (v?: string | null) => (v && v.trim() ? v : '—') },
  { title: '到账时间', dataIndex: 'paidAt', width: 170, render: (v?: string | null) => dateTimeText(v) },
];

export default function SettlementTable({ table }: { table: TableBinding<SettlementRecord> }) {
  return <Table<SettlementRecord> rowKey="id" columns={columns} {...table} pagination={{ ...table.pagination, showTotal: (n) => `共 ${n} 条` }} />;
}
