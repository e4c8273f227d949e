// The administrator's agent list.

import { Button, Popconfirm, Space } from 'antd';
import type { ColumnsType } from 'antd/es/table';
import Table from '@/components/LazyTable';
import VocabTag from '@/components/VocabTag';
import { AGENT_LEVELS, AGENT_STATES, dateTime, ratePercent } from '@/lib/admin/rules';
import type { AdminAgent } from '@/lib/endpoints/admin';
import * as palette from '@/lib/palette';
import type { TableBinding, ListSort } from '@/lib/useListPage';
import { sortable } from '@/lib/listSort';

interface Props {
  table: TableBinding<AdminAgent>;
  sort: ListSort;
  onDetail: (a: AdminAgent) => void;
  onToggle: (a: AdminAgent) => void;
}

export default function AgentTable({ table, sort, onDetail, onToggle }: Props) {
  const columns: ColumnsType<AdminAgent> = [
    {
      title: '代理商',
      key: 'name',
      render: (_, a) => (
        <div>
          <div style={{ fontWeight: 500 }}>{a.name}</div>
          <div style={{ color: palette.textSecondary, fontSize: 12 }}>{a.phone}</div>
        </div>
      ),
    },
    { title: '级别', dataIndex: 'level', width: 100, render: (l: string) => <VocabTag vocabulary={AGENT_LEVELS} value={l} /> },
    { title: '状态', dataIndex: 'status', ...sortable('status', sort), width: 80, render: (s: string) => <VocabTag vocabulary={AGENT_STATES} value={s} /> },
    { title: '区域', dataIndex: 'region', render: (r?: string | null) => r || '-' },
    { title: '分成比例', dataIndex: 'commissionRate', ...sortable('commissionRate', sort), width: 110, render: (r: number) => ratePercent(r) },
    { title: '名下客户', dataIndex: 'totalCustomers', ...sortable('totalCustomers', sort), width: 110, render: (n?: number) => n ?? 0 },
    { title: '加入时间', dataIndex: 'createdAt', ...sortable('createdAt', sort), width: 150, render: (t: string) => dateTime(t) },
    {
      title: '操作',
      key: 'actions',
      width: 130,
      render: (_, a) => (
        <Space size={0}>
          <Button type="link" size="small" onClick={() => onDetail(a)}>
            详情
          </Button>
          {a.status === 'active' ? (
            <Popconfirm
              title={`冻结 ${a.name}？`}
              description="冻结后该代理商立即退出登录，名下客户不受影响"
              okText="确认冻结"
              okButtonProps={{ danger: true }}
              cancelText="取消"
              onConfirm={() => onToggle(a)}
            >
              <Button type="link" size="small" danger>
                冻结
              </Button>
            </Popconfirm>
          ) : (
            <Button type="link" size="small" onClick={() => onToggle(a)}>
              解冻
            </Button>
          )}
        </Space>
      ),
    },
  ];
  return (
    <Table<AdminAgent>
      rowKey="id"
      columns={columns}
      {...table}
      locale={{ emptyText: '暂无代理商' }}
      pagination={{ ...table.pagination, showTotal: (n) => `共 ${n} 条` }}
    />
  );
}
