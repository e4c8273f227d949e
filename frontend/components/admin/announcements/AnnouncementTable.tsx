// The administrator's announcement list with its state switches.

import { Button, Popconfirm, Space, Switch, Tag } from 'antd';
import type { ColumnsType } from 'antd/es/table';
import Table from '@/components/LazyTable';
import VocabTag from '@/components/VocabTag';
import { ANNOUNCEMENT_STATES, ANNOUNCEMENT_TARGETS, ANNOUNCEMENT_TYPES, announcementSwitch, timeText } from '@/lib/admin/system';
import type { AdminAnnouncement } from '@/lib/endpoints/adminSystem';
import type { ListSort, TableBinding } from '@/lib/useListPage';
import { sortable } from '@/lib/listSort';

interface Props {
  table: TableBinding<AdminAnnouncement>;
  sort: ListSort;
  switching: ReadonlySet<AdminAnnouncement['id']>;
  onSwitch: (a: AdminAnnouncement) => void;
  onEdit: (a: AdminAnnouncement) => void;
  onDelete: (a: AdminAnnouncement) => void;
}

export default function AnnouncementTable({ table, sort, switching, onSwitch, onEdit, onDelete }: Props) {
  const columns: ColumnsType<AdminAnnouncement> = [
    {
      title: '标题',
      dataIndex: 'title',
      render: (title: string, a) => (
        <Space size={6}>
          {a.type === 'important' ? <Tag color="red">重要</Tag> : null}
          <span style={{ fontWeight: 500 }}>{title}</span>
        </Space>
      ),
    },
    { title: '类型', dataIndex: 'type', ...sortable('type', sort), width: 90, render: (t: string) => <VocabTag vocabulary={ANNOUNCEMENT_TYPES} value={t} /> },
    { title: '目标', dataIndex: 'target', width: 90, render: (t: string) => <VocabTag vocabulary={ANNOUNCEMENT_TARGETS} value={t} /> },
    {
      title: '状态',
      ...sortable('status', sort),
      dataIndex: 'status',
      width: 150,
      render: (s: string, a) => (
        <Space size={8}>
          <VocabTag vocabulary={ANNOUNCEMENT_STATES} value={s} />
          {announcementSwitch(s) ? (
            <Switch
              size="small"
              checked={s === 'published'}
              loading={switching.has(a.id)}
              onChange={() => onSwitch(a)}
              aria-label={`${a.title} 发布`}
            />
          ) : null}
        </Space>
      ),
    },
    { title: '发布时间', dataIndex: 'publishedAt', ...sortable('publishedAt', sort), width: 170, render: (t?: string | null) => timeText(t) },
    { title: '创建时间', dataIndex: 'createdAt', ...sortable('createdAt', sort), width: 170, render: (t?: string) => timeText(t) },
    {
      title: '操作',
      key: 'actions',
      width: 130,
      render: (_, a) => (
        <Space size={0}>
          <Button type="link" size="small" onClick={() => onEdit(a)}>
            编辑
          </Button>
          <Popconfirm title="确认删除该公告？" okText="删除" cancelText="取消" okButtonProps={{ danger: true }} onConfirm={() => onDelete(a)}>
            <Button type="link" size="small" danger>
              删除
            </Button>
          </Popconfirm>
        </Space>
      ),
    },
  ];
  return (
    <Table<AdminAnnouncement>
      rowKey="id"
      columns={columns}
      {...table}
      locale={{ emptyText: '暂无公告' }}
      pagination={{ ...table.pagination, showTotal: (n) => `共 ${n} 条` }}
    />
  );
}
