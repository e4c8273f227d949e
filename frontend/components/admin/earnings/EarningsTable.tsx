// The earnings records with their selection for settling.

import { Table } from 'antd';
import VocabTag from '@/components/VocabTag';
import { dateTime, EARNING_TYPES, recordCustomer } from '@/lib/admin/rules';
import { SETTLEMENT_STATES } from '@/lib/agent/rules';
import type { EarningRecord, Id } from '@/lib/endpoints/admin';
import * as palette from '@/lib/palette';
import type { ListSort, TableBinding } from '@/lib/useListPage';
import { sortable } from '@/lib/listSort';

interface Props {
  table: TableBinding<EarningRecord>;
  sort: ListSort;
  /** The chosen rows; only pending ones can be chosen. */
  selected: Id[];
  onSelect: (ids: Id[]) => void;
}

export default function EarningsTable({ table, sort, selected, onSelect }: Props) {
  return (
    <Table<EarningRecord>
      rowKey={(r) => String(r.id ?? `${r.createdAt}-${r.type}-${r.amount}`)}
      {...table}
      locale={{ emptyText: '暂无收益记录' }}
      pagination={{ ...table.pagination, showTotal: (n) => `共 ${n} 条` }}
      rowSelection={{
        selectedRowKeys: selected.map(String),
        onChange: (_keys, rows) => onSelect(rows.flatMap((r) => (r.id === undefined ? [] : [r.id]))),
        getCheckboxProps: (r) => ({ disabled: r.status !== 'pending', 'aria-label': `选择记录 #${r.id ?? ''}` }),
      }}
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
        { title: '结算状态', dataIndex: 'status', width: 100, render: (s?: string) => <VocabTag vocabulary={SETTLEMENT_STATES} value={s ?? 'pending'} /> },
        { title: '备注', dataIndex: 'description', render: (d?: string | null) => d || '-' },
      ]}
    />
  );
}
