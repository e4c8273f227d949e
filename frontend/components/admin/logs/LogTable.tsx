// The operation log list.

import { Tag } from 'antd';
import type { ColumnsType } from 'antd/es/table';
import Table from '@/components/LazyTable';
import { logActionColor, timeText } from '@/lib/admin/system';
import type { OperationLog } from '@/lib/endpoints/adminSystem';
import * as palette from '@/lib/palette';
import type { ListSort, TableBinding } from '@/lib/useListPage';
import { sortable } from '@/lib/listSort';
import { readable } from '@/lib/contrast';

// Sortable by time, action and role: the platform sorts, as it pages.
const columnsFor = (sort: ListSort): ColumnsType<OperationLog> => [
  { title: '时间', dataIndex: 'createdAt', ...sortable('createdAt', sort), width: 170, render: (t: string) => timeText(t, 'YYYY-MM-DD HH:mm:ss') },
  {
    title: '操作人',
    key: 'user',
    width: 160,
    render: (_, l) => (
      <div>
        <div style={{ fontWeight: 500 }}>{l.userName || l.user?.name || '未知'}</div>
        {l.user?.phone ? <div style={{ color: palette.textSecondary, fontSize: 12 }}>{l.user.phone}</div> : null}
      </div>
    ),
  },
  { title: '操作类型', dataIndex: 'action', ...sortable('action', sort), width: 130, render: (a: string) => <Tag color={readable(logActionColor(a))}>{a}</Tag> },
  { title: '操作对象', dataIndex: 'target', width: 180, render: (t?: string | null) => t || '-' },
  { title: '详情', dataIndex: 'detail', ellipsis: true, render: (d?: string | null) => d || '-' },
  { title: 'IP地址', dataIndex: 'ip', width: 140, render: (ip?: string | null) => ip || '-' },
];

export default function LogTable({ table, sort }: { table: TableBinding<OperationLog>; sort: ListSort }) {
  return (
    <Table<OperationLog>
      rowKey={(l) => String(l.id ?? `${l.createdAt}-${l.action}-${l.target ?? ''}`)}
      columns={columnsFor(sort)}
      {...table}
      locale={{ emptyText: '暂无操作日志' }}
      pagination={{ ...table.pagination, showTotal: (n) => `共 ${n} 条` }}
    />
  );
}
