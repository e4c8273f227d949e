// The bound platform accounts.

import { Avatar, Button, Space, Tag } from 'antd';
import type { ColumnsType } from 'antd/es/table';
import Table from '@/components/LazyTable';
import VocabTag from '@/components/VocabTag';
import type { SocialAccount } from '@/lib/endpoints/socialAccounts';
import { ACCOUNT_STATES, DEMO_TAG, type AuthPlatform } from '@/lib/leads/rules';
import { localTime } from '@/lib/leads/format';
import { PlatformBadge } from './PlatformCards';

interface Props {
  platforms: readonly AuthPlatform[];
  accounts: SocialAccount[];
  loading: boolean;
  onRenew: (account: SocialAccount) => void;
  onUnbind: (account: SocialAccount) => void;
}

export default function BoundAccountTable({ platforms, accounts, loading, onRenew, onUnbind }: Props) {
  const columns: ColumnsType<SocialAccount> = [
    {
      title: '平台',
      dataIndex: 'platform',
      width: 160,
      render: (value: string, a) => {
        const p = platforms.find((x) => x.value === value);
        return (
          <Space size={8}>
            {p ? <PlatformBadge platform={p} size={24} /> : null}
            <span>{a.platformName || p?.label || value}</span>
            {a.isDemo ? <Tag color="purple">{DEMO_TAG}</Tag> : null}
          </Space>
        );
      },
    },
    {
      title: '账号',
      dataIndex: 'accountName',
      render: (name: string | undefined, a) => (
        <Space size={8}>
          <Avatar size="small" src={a.avatar || undefined}>
            {(name || '?').slice(0, 1)}
          </Avatar>
          <span>{name || '未命名账号'}</span>
        </Space>
      ),
    },
    {
      title: '状态',
      dataIndex: 'status',
      width: 110,
      render: (s: string | undefined) => <VocabTag vocabulary={ACCOUNT_STATES} value={s ?? ''} fallback={{ label: s || '未知' }} />,
    },
    { title: '最近同步', dataIndex: 'lastSyncAt', width: 180, render: (t: string | null | undefined) => localTime(t) },
    {
      title: '操作',
      key: 'actions',
      width: 170,
      render: (_, a) => (
        <Space size={0}>
          <Button type="link" size="small" onClick={() => onRenew(a)}>
            重新授权
          </Button>
          <Button type="link" size="small" danger onClick={() => onUnbind(a)}>
            解绑
          </Button>
        </Space>
      ),
    },
  ];
  return (
    <Table<SocialAccount>
      rowKey="id"
      columns={columns}
      dataSource={accounts}
      loading={loading}
      pagination={{ pageSize: 10 }}
      locale={{ emptyText: '暂无绑定账号，请先在上方扫码授权' }}
    />
  );
}
