// The provider registry list with its switches.

import { Button, Popconfirm, Space, Switch, Tag } from 'antd';
import type { ColumnsType } from 'antd/es/table';
import Table from '@/components/LazyTable';
import { typeLabel, type ProviderType } from '@/lib/admin/system';
import { providerHasKey, type AiProvider, type ProviderCategory } from '@/lib/endpoints/adminSystem';
import * as palette from '@/lib/palette';

interface Props {
  rows: AiProvider[];
  loading: boolean;
  categories: ProviderCategory[];
  types: readonly ProviderType[];
  /** Rows whose switch is being sent. */
  switching: ReadonlySet<AiProvider['id']>;
  onToggle: (p: AiProvider) => void;
  onEdit: (p: AiProvider) => void;
  onDelete: (p: AiProvider) => void;
}

export default function ProviderTable({ rows, loading, categories, types, switching, onToggle, onEdit, onDelete }: Props) {
  const categoryName = (key?: string | null) => categories.find((c) => c.key === key)?.name ?? (key || '其他');
  const columns: ColumnsType<AiProvider> = [
    {
      title: '服务商',
      key: 'name',
      render: (_, p) => (
        <div>
          <Space size={6}>
            <span style={{ fontWeight: 500 }}>{p.name}</span>
            {p.isDefault ? <Tag color="gold">默认</Tag> : null}
          </Space>
          <div style={{ color: palette.textSecondary, fontSize: 12 }}>{typeLabel(p.type, types)}</div>
        </div>
      ),
    },
    { title: '类型编码', dataIndex: 'type', width: 170, render: (t: string) => <code>{t}</code> },
    { title: '分类', dataIndex: 'category', width: 110, render: (c?: string | null) => <Tag>{categoryName(c)}</Tag> },
    {
      title: 'API Key',
      key: 'key',
      width: 100,
      render: (_, p) => (providerHasKey(p) ? <Tag color="green">已配置</Tag> : <Tag>未配置</Tag>),
    },
    {
      title: '总后台启用',
      key: 'enabled',
      width: 110,
      render: (_, p) => (
        <Switch checked={p.enabled} loading={switching.has(p.id)} onChange={() => onToggle(p)} aria-label={`${p.name} 总后台启用`} />
      ),
    },
    {
      title: '客户端可见',
      dataIndex: 'clientVisible',
      width: 100,
      render: (v: boolean) => (v ? <Tag color="blue">可见</Tag> : <Tag>隐藏</Tag>),
    },
    { title: '优先级', dataIndex: 'priority', sorter: (a, b) => (Number(a.priority) || 0) - (Number(b.priority) || 0), width: 90 },
    {
      title: '操作',
      key: 'actions',
      width: 140,
      render: (_, p) => (
        <Space size={0}>
          <Button type="link" size="small" onClick={() => onEdit(p)}>
            编辑
          </Button>
          <Popconfirm title="确认删除该服务商？" okText="删除" cancelText="取消" okButtonProps={{ danger: true }} onConfirm={() => onDelete(p)}>
            <Button type="link" size="small" danger>
              删除
            </Button>
          </Popconfirm>
        </Space>
      ),
    },
  ];
  return (
    <Table<AiProvider>
      rowKey="id"
      columns={columns}
      dataSource={rows}
      loading={loading}
      locale={{ emptyText: '还没有服务商，点击右上角新增' }}
      pagination={{ pageSize: 20, showTotal: (n) => `共 ${n} 个`, hideOnSinglePage: false }}
    />
  );
}
