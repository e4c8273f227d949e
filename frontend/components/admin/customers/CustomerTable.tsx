// The administrator's customer list.

import { Badge, Button, Popconfirm, Space } from 'antd';
import type { ColumnsType } from 'antd/es/table';
import Table from '@/components/LazyTable';
import FreezeToggle from '@/components/customers/FreezeToggle';
import { customerStatus, dateTime, personName } from '@/lib/admin/rules';
import type { AdminCustomer, FeatureDefinition } from '@/lib/endpoints/admin';
import * as palette from '@/lib/palette';
import type { TableBinding, ListSort } from '@/lib/useListPage';
import FeatureTags from './FeatureTags';
import { readable } from '@/lib/contrast';
import { sortable } from '@/lib/listSort';

interface Props {
  table: TableBinding<AdminCustomer>;
  sort: ListSort;
  definitions: FeatureDefinition[];
  initialPassword: string | null;
  onDetail: (c: AdminCustomer) => void;
  onToggle: (c: AdminCustomer) => void;
  onResetPassword: (c: AdminCustomer) => void;
}

export default function CustomerTable({ table, sort, definitions, initialPassword, onDetail, onToggle, onResetPassword }: Props) {
  const columns: ColumnsType<AdminCustomer> = [
    { title: '客户', key: 'name', render: (_, c) => <span style={{ fontWeight: 500 }}>{personName(c)}</span> },
    { title: '手机号', dataIndex: 'phone', width: 130 },
    { title: '所属代理商', dataIndex: 'agentName', render: (n?: string | null) => n || '-' },
    {
      title: '状态',
      dataIndex: 'status',
      ...sortable('status', sort),
      width: 90,
      render: (s: string) => {
        const st = customerStatus(s);
        return <Badge status={st.badge} text={st.label} />;
      },
    },
    { title: '已开通功能', key: 'features', render: (_, c) => <FeatureTags features={c.features} definitions={definitions} /> },
    { title: '开通时间', dataIndex: 'createdAt', ...sortable('createdAt', sort), width: 150, render: (t: string) => dateTime(t) },
    {
      title: '操作',
      key: 'actions',
      width: 210,
      render: (_, c) => (
        <Space size={0}>
          <Button type="link" size="small" onClick={() => onDetail(c)}>
            详情
          </Button>
          <FreezeToggle name={personName(c)} active={c.status === 'active'} onToggle={() => onToggle(c)} />
          <Popconfirm
            title={`重置 ${personName(c)} 的密码？`}
            description={`重置后初始密码为 ${initialPassword ?? ''}`}
            okText="确定"
            cancelText="取消"
            onConfirm={() => onResetPassword(c)}
          >
            <Button type="link" size="small" style={{ color: readable(palette.orange) }}>
              重置密码
            </Button>
          </Popconfirm>
        </Space>
      ),
    },
  ];
  return (
    <Table<AdminCustomer>
      rowKey="id"
      columns={columns}
      {...table}
      locale={{ emptyText: '暂无客户' }}
      pagination={{ ...table.pagination, showTotal: (n) => `共 ${n} 条` }}
    />
  );
}
