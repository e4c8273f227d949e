// The app version list.

import { Button, Popconfirm, Space, Tag, Typography } from 'antd';
import type { ColumnsType } from 'antd/es/table';
import Table from '@/components/LazyTable';
import VocabTag from '@/components/VocabTag';
import { VERSION_PLATFORMS, VERSION_STATES, timeText } from '@/lib/admin/system';
import type { AppRelease } from '@/lib/endpoints/versions';
import type { ListSort, TableBinding } from '@/lib/useListPage';
import { sortable } from '@/lib/listSort';

interface Props {
  table: TableBinding<AppRelease>;
  sort: ListSort;
  onEdit: (v: AppRelease) => void;
  onDelete: (v: AppRelease) => void;
}

export default function VersionTable({ table, sort, onEdit, onDelete }: Props) {
  const columns: ColumnsType<AppRelease> = [
    { title: '版本号', dataIndex: 'versionName', width: 100, render: (v: string) => <strong>{v}</strong> },
    { title: '版本Code', dataIndex: 'versionCode', ...sortable('versionCode', sort), width: 120 },
    { title: '平台', dataIndex: 'platform', width: 100, render: (p: string) => <VocabTag vocabulary={VERSION_PLATFORMS} value={p} /> },
    { title: '强制更新', dataIndex: 'forceUpdate', width: 90, render: (f: boolean) => (f ? <Tag color="red">是</Tag> : <Tag>否</Tag>) },
    {
      title: '状态',
      dataIndex: 'status',
      ...sortable('status', sort),
      width: 80,
      render: (s: string) => <VocabTag vocabulary={VERSION_STATES} value={s === 'active' ? 'active' : 'inactive'} />,
    },
    { title: '更新内容', dataIndex: 'updateContent', ellipsis: true, render: (c?: string) => c || '-' },
    {
      title: '下载链接',
      dataIndex: 'downloadUrl',
      width: 200,
      ellipsis: true,
      render: (u?: string) => (u ? <Typography.Link href={u} target="_blank" rel="noreferrer">{u}</Typography.Link> : '-'),
    },
    { title: '创建时间', dataIndex: 'createdAt', ...sortable('createdAt', sort), width: 160, render: (t?: string) => timeText(t) },
    {
      title: '操作',
      key: 'actions',
      width: 120,
      render: (_, v) => (
        <Space size={0}>
          <Button type="link" size="small" onClick={() => onEdit(v)}>
            编辑
          </Button>
          <Popconfirm title="确定删除?" okText="删除" cancelText="取消" okButtonProps={{ danger: true }} onConfirm={() => onDelete(v)}>
            <Button type="link" size="small" danger>
              删除
            </Button>
          </Popconfirm>
        </Space>
      ),
    },
  ];
  return (
    <Table<AppRelease>
      rowKey="id"
      columns={columns}
      {...table}
      locale={{ emptyText: '暂无版本' }}
      pagination={{ ...table.pagination, showTotal: (n) => `共 ${n} 条` }}
    />
  );
}
