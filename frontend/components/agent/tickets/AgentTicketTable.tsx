// The ticket list of the agent's and the administrator's ticket desks.

import { Button, Space, Tooltip } from 'antd';
import type { ColumnsType } from 'antd/es/table';
import { CheckCircleOutlined, ClockCircleOutlined, CloseCircleOutlined, ExclamationCircleOutlined, SyncOutlined } from '@ant-design/icons';
import Table from '@/components/LazyTable';
import VocabTag from '@/components/VocabTag';
import { PriorityTag } from '@/components/tickets/TicketTags';
import { isOverdue, requesterName, type AgentTicket } from '@/lib/agent/rules';
import { TICKET_STATES } from '@/lib/endpoints/tickets';
import * as palette from '@/lib/palette';
import { categoryLabel, localTime } from '@/lib/tickets/rules';
import type { ListSort, TableBinding } from '@/lib/useListPage';
import { sortable } from '@/lib/listSort';
import { readable } from '@/lib/contrast';

const STATE_ICONS: Record<string, JSX.Element> = {
  pending: <ClockCircleOutlined />,
  processing: <SyncOutlined />,
  resolved: <CheckCircleOutlined />,
  closed: <CloseCircleOutlined />,
  rejected: <ExclamationCircleOutlined />,
};

export function TicketStateTag({ value }: { value: string }) {
  return <VocabTag vocabulary={TICKET_STATES} value={value} icon={STATE_ICONS[value]} />;
}

interface Props {
  table: TableBinding<AgentTicket>;
  sort: ListSort;
  onOpen: (t: AgentTicket) => void;
  onAccept: (t: AgentTicket) => void;
  /** The platform's list: each ticket names its customer's agent, or "平台直客". */
  showAgent?: boolean;
}

export default function AgentTicketTable({ table, sort, onOpen, onAccept, showAgent = false }: Props) {
  const agentColumn: ColumnsType<AgentTicket> = showAgent
    ? [{ title: '所属代理商', key: 'agent', width: 140, render: (_, t) => t.agentName || '平台直客' }]
    : [];
  const columns: ColumnsType<AgentTicket> = [
    { title: '工单编号', dataIndex: 'ticketNo', width: 170 },
    {
      title: '标题',
      dataIndex: 'title',
      render: (title: string, t) => (
        <Space size={6}>
          <Button type="link" size="small" style={{ padding: 0 }} onClick={() => onOpen(t)}>
            {title}
          </Button>
          {isOverdue(t) ? (
            <Tooltip title="SLA超时">
              <ClockCircleOutlined data-testid="sla-overdue" style={{ color: readable(palette.red) }} />
            </Tooltip>
          ) : null}
        </Space>
      ),
    },
    {
      title: '申请人',
      key: 'requester',
      width: 150,
      render: (_, t) => (
        <div>
          <div>{requesterName(t)}</div>
          <div style={{ color: palette.textSecondary, fontSize: 12 }}>{t.user?.phone ?? ''}</div>
        </div>
      ),
    },
    ...agentColumn,
    { title: '类别', dataIndex: 'category', width: 130, render: (c: string) => categoryLabel(c) },
    { title: '优先级', dataIndex: 'priority', ...sortable('priority', sort), width: 100, render: (p: string) => <PriorityTag value={p} /> },
    { title: '状态', dataIndex: 'status', ...sortable('status', sort), width: 110, render: (s: string) => <TicketStateTag value={s} /> },
    { title: '创建时间', dataIndex: 'createdAt', ...sortable('createdAt', sort), width: 170, render: (t: string) => localTime(t) },
    {
      title: '操作',
      key: 'actions',
      width: 130,
      render: (_, t) => (
        <Space size={0}>
          <Button type="link" size="small" onClick={() => onOpen(t)}>
            查看
          </Button>
          {t.status === 'pending' ? (
            <Button type="link" size="small" onClick={() => onAccept(t)}>
              接单
            </Button>
          ) : null}
        </Space>
      ),
    },
  ];

  return (
    <Table<AgentTicket>
      rowKey="id"
      columns={columns}
      {...table}
      pagination={{ ...table.pagination, showTotal: (n) => `共 ${n} 条工单` }}
    />
  );
}
