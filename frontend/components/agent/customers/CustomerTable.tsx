// The agent's customer list.

import { Button, Popconfirm, Space } from 'antd';
import type { ColumnsType } from 'antd/es/table';
import Table from '@/components/LazyTable';
import FreezeToggle from '@/components/customers/FreezeToggle';
import VocabTag from '@/components/VocabTag';
import { CUSTOMER_STATES, customerName, customerState, dateTimeText } from '@/lib/agent/rules';
import type { AgentCustomer } from '@/lib/endpoints/agentCustomers';
import * as palette from '@/lib/palette';
import type { ListSort, TableBinding } from '@/lib/useListPage';
import { sortable } from '@/lib/listSort';

interface Props {
  table: TableBinding<AgentCustomer>;
  sort: ListSort;
  initialPassword: string | null;
  onDetail: (c: AgentCustomer) => void;
  onEdit: (c: AgentCustomer) => void;
  onToggle: (c: AgentCustomer) => void;
  onResetPassword: (c: AgentCustomer) => void;
}

export default function CustomerTable({ table, sort, initialPassword, onDetail, onEdit, onToggle, onResetPassword }: Props) {
  const columns: ColumnsType<AgentCustomer> = [
    {
      title: '客户信息',
      key: 'info',
      render: (_, c) => (
        <div>
          <div style={{ fontWeight: 500 }}>{customerName(c)}</div>
          <div style={{ color: palette.textSecondary, fontSize: 12 }}>{c.phone}</div>
        </div>
      ),
    },
    {
      title: '状态',
      dataIndex: 'status',
      ...sortable('status', sort),
      width: 90,
      render: (s: string) => <VocabTag vocabulary={CUSTOMER_STATES} value={customerState(s).value} />,
    },
    { title: '素材', dataIndex: 'materialCount', ...sortable('materialCount', sort), width: 90, render: (n?: number) => n ?? 0 },
    { title: '账号', dataIndex: 'accountCount', width: 80, render: (n?: number) => n ?? 0 },
    { title: '发布', dataIndex: 'publishCount', width: 80, render: (n?: number) => n ?? 0 },
    { title: '开通时间', dataIndex: 'createdAt', ...sortable('createdAt', sort), width: 170, render: (t: string) => dateTimeText(t) },
    {
      title: '操作',
      key: 'actions',
      width: 280,
      render: (_, c) => (
        <Space size={0} wrap>
          <Button type="link" size="small" onClick={() => onDetail(c)}>
            详情
          </Button>
          <Button type="link" size="small" onClick={() => onEdit(c)}>
            编辑
          </Button>
          <FreezeToggle name={customerName(c)} active={c.status === 'active'} onToggle={() => onToggle(c)} />
          <Popconfirm
            title="确认重置密码？"
            description={`新密码为 ${initialPassword ?? ''}，请提醒客户及时修改`}
            okText="确定"
            cancelText="取消"
            onConfirm={() => onResetPassword(c)}
          >
            <Button type="link" size="small">
              重置密码
            </Button>
          </Popconfirm>
        </Space>
      ),
    },
  ];

  return (
    <Table<AgentCustomer>
      rowKey="id"
      columns={columns}
      {...table}
      pagination={{ ...table.pagination, showTotal: (n) => `共 ${n} 条` }}
    />
  );
}
