// The customer's tickets.

import { Button, Space, Tag, Tooltip } from 'antd';
import Table from '@/components/LazyTable';
import type { ColumnsType } from 'antd/es/table';
import { ClockCircleOutlined, WarningOutlined } from '@ant-design/icons';
import { categoryLabel, isOverdue, localTime, rowTint, type TicketRow } from '@/lib/tickets/rules';
import * as palette from '@/lib/palette';
import type { TableBinding } from '@/lib/useListPage';
import { PriorityTag, StateTag } from './TicketTags';
import { readable } from '@/lib/contrast';

interface Props {
  table: TableBinding<TicketRow>;
  onOpen: (ticket: TicketRow) => void;
}

/** The customer's tickets: overdue marks, coloured tags, rows tinted by priority. */
export default function TicketTable({ table, onOpen }: Props) {
  const columns: ColumnsType<TicketRow> = [
    { title: '工单编号', dataIndex: 'ticketNo', key: 'ticketNo', width: 170, sorter: true },
    {
      title: '标题',
      dataIndex: 'title',
      render: (title: string, t) => (
        <span>
          {title}
          {isOverdue(t) ? (
            <Tooltip title="SLA超时">
              <WarningOutlined style={{ color: readable(palette.red), marginLeft: 6 }} />
            </Tooltip>
          ) : null}
        </span>
      ),
    },
    { title: '类别', dataIndex: 'category', width: 120, render: (c: string) => categoryLabel(c) },
    { title: '优先级', dataIndex: 'priority', key: 'priority', width: 100, sorter: true, render: (p: string) => <PriorityTag value={p} /> },
    {
      title: '状态',
      dataIndex: 'status',
      width: 160,
      render: (s: string, t) => (
        <Space size={4}>
          <StateTag value={s} />
          {isOverdue(t) ? (
            <Tooltip title="SLA超时">
              <Tag color="red" icon={<ClockCircleOutlined />}>
                超时
              </Tag>
            </Tooltip>
          ) : null}
        </Space>
      ),
    },
    {
      title: '创建时间',
      dataIndex: 'createdAt',
      key: 'createdAt',
      width: 180,
      sorter: true,
      defaultSortOrder: 'descend',
      render: (t: string) => localTime(t),
    },
    {
      title: '操作',
      key: 'actions',
      width: 100,
      render: (_, t) => (
        <Button type="link" size="small" onClick={() => onOpen(t)}>
          查看详情
        </Button>
      ),
    },
  ];

  return (
    <Table<TicketRow>
      rowKey="id"
      columns={columns}
      {...table}
      onRow={(t) => ({ style: { background: rowTint(t.priority) } })}
      pagination={{ ...table.pagination, showSizeChanger: true, showTotal: (n) => `共 ${n} 条` }}
    />
  );
}
