// The customer's leads.

import { Button, Space, Tag } from 'antd';
import type { ColumnsType } from 'antd/es/table';
import Table from '@/components/LazyTable';
import VocabTag from '@/components/VocabTag';
import type { Lead } from '@/lib/endpoints/acquisition';
import { LEAD_STATES, scoreColour } from '@/lib/leads/rules';
import { localTime } from '@/lib/leads/format';
import type { TableBinding } from '@/lib/useListPage';
import { readable } from '@/lib/contrast';

interface Props {
  table: TableBinding<Lead>;
  onDetail: (lead: Lead) => void;
  onEdit: (lead: Lead) => void;
  onFollowUp: (lead: Lead) => void;
  onDelete: (lead: Lead) => void;
}

export default function LeadTable({ table, onDetail, onEdit, onFollowUp, onDelete }: Props) {
  const columns: ColumnsType<Lead> = [
    {
      title: '姓名',
      dataIndex: 'name',
    },
    { title: '手机号', dataIndex: 'phone', width: 130, render: (p?: string) => p || '-' },
    { title: '来源', dataIndex: 'source', width: 110, render: (s?: string) => s || '-' },
    { title: '状态', dataIndex: 'status', width: 90, render: (s: string) => <VocabTag vocabulary={LEAD_STATES} value={s} /> },
    {
      title: 'AI评分',
      dataIndex: 'aiScore',
      key: 'aiScore',
      width: 100,
      sorter: true,
      render: (s?: number) => <Tag color={readable(scoreColour(s))}>{s ?? 0}</Tag>,
    },
    { title: 'AI质量', dataIndex: 'aiQuality', width: 90, render: (q?: string) => (q ? <Tag color="purple">{q}</Tag> : '-') },
    { title: '关联任务', key: 'task', width: 150, ellipsis: true, render: (_, l) => l.task?.title || '-' },
    {
      title: '创建时间',
      dataIndex: 'createdAt',
      key: 'createdAt',
      width: 170,
      sorter: true,
      defaultSortOrder: 'descend',
      render: (t: string) => localTime(t),
    },
    {
      title: '操作',
      key: 'actions',
      width: 200,
      render: (_, l) => (
        <Space size={0}>
          <Button type="link" size="small" onClick={() => onDetail(l)}>
            详情
          </Button>
          <Button type="link" size="small" onClick={() => onEdit(l)}>
            编辑
          </Button>
          <Button type="link" size="small" onClick={() => onFollowUp(l)}>
            跟进
          </Button>
          <Button type="link" size="small" danger onClick={() => onDelete(l)}>
            删除
          </Button>
        </Space>
      ),
    },
  ];
  return (
    <Table<Lead>
      rowKey="id"
      columns={columns}
      {...table}
      pagination={{ ...table.pagination, showTotal: (n) => `共 ${n} 条` }}
    />
  );
}
