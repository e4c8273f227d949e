// The search configurations with their runs.

import { Button, Popconfirm, Space, Tag } from 'antd';
import type { ColumnsType } from 'antd/es/table';
import Table from '@/components/LazyTable';
import type { Id } from '@/lib/endpoints/page';
import type { SearchConfig } from '@/lib/endpoints/recruitment';
import { localTime } from '@/lib/leads/format';
import * as palette from '@/lib/palette';
import { NOT_CONNECTED, UNCONNECTED_PLATFORMS, configRequirements, configScope, configTitle } from '@/lib/recruitment/rules';

const unconnected = (c: SearchConfig) => !!c.platform && UNCONNECTED_PLATFORMS.includes(c.platform);

interface Props {
  configs: SearchConfig[];
  loading: boolean;
  /** The configuration whose search is running. */
  searching: Id | null;
  onSearch: (c: SearchConfig) => void;
  onToggleContact: (c: SearchConfig) => void;
  onEdit: (c: SearchConfig) => void;
  onDelete: (c: SearchConfig) => Promise<void>;
}

export default function SearchConfigTable({ configs, loading, searching, onSearch, onToggleContact, onEdit, onDelete }: Props) {
  const columns: ColumnsType<SearchConfig> = [
    {
      title: '搜索配置',
      key: 'config',
      render: (_, c) => (
        <div>
          <div style={{ fontWeight: 600 }}>{configTitle(c)}</div>
          <div style={{ color: palette.textSecondary, fontSize: 12 }}>
            {configScope(c)}
            {unconnected(c) ? <Tag style={{ marginLeft: 6 }}>{NOT_CONNECTED}</Tag> : null}
          </div>
        </div>
      ),
    },
    { title: '教育/经验', key: 'requirements', width: 130, render: (_, c) => configRequirements(c) },
    {
      title: '自动沟通',
      dataIndex: 'autoContact',
      width: 90,
      render: (on?: boolean) => (on ? <Tag color="green">已开启</Tag> : <Tag>关闭</Tag>),
    },
    {
      title: '状态',
      dataIndex: 'status',
      width: 80,
      render: (s?: string) => (s === 'active' ? <Tag color="processing">启用</Tag> : <Tag>停用</Tag>),
    },
    { title: '上次搜索', dataIndex: 'lastSearchedAt', width: 170, render: (t?: string | null) => localTime(t, '未搜索') },
    { title: '创建时间', dataIndex: 'createdAt', width: 170, render: (t?: string) => localTime(t) },
    {
      title: '操作',
      key: 'actions',
      width: 240,
      render: (_, c) => (
        <Space size={0} wrap>
          <Button type="link" size="small" loading={searching === c.id} disabled={unconnected(c) || (searching !== null && searching !== c.id)} onClick={() => onSearch(c)}>
            搜索
          </Button>
          <Button type="link" size="small" onClick={() => onToggleContact(c)}>
            {c.autoContact ? '关闭沟通' : '开启沟通'}
          </Button>
          <Button type="link" size="small" onClick={() => onEdit(c)}>
            编辑
          </Button>
          <Popconfirm title="确定删除？" okText="确定" cancelText="取消" onConfirm={() => onDelete(c)}>
            <Button type="link" size="small" danger>
              删除
            </Button>
          </Popconfirm>
        </Space>
      ),
    },
  ];
  return (
    <Table<SearchConfig>
      rowKey="id"
      columns={columns}
      dataSource={configs}
      loading={loading}
      pagination={{ pageSize: 10, showTotal: (n) => `共 ${n} 条` }}
      locale={{ emptyText: '暂无搜索配置，点击「新建搜索配置」开始自动搜索候选人' }}
    />
  );
}
