// The customer's provider keys with their tests and choices.

import { Button, Popconfirm, Space, Tag, Typography } from 'antd';
import Table from '@/components/LazyTable';
import type { ColumnsType } from 'antd/es/table';
import { ApiOutlined } from '@ant-design/icons';
import dayjs from 'dayjs';
import VocabTag from '@/components/VocabTag';
import { balanceText, KEY_STATES, type KeyBalance, type KeyEntry } from '@/lib/apiKeys/rules';
import * as palette from '@/lib/palette';
import { readable } from '@/lib/contrast';

interface Props {
  entries: KeyEntry[];
  loading: boolean;
  balances: Record<number, KeyBalance>;
  testing: number | null;
  onTest: (e: KeyEntry) => void;
  onChoose: (e: KeyEntry, primary: boolean) => void;
  onRemove: (e: KeyEntry) => Promise<void>;
}

export default function KeyTable({ entries, loading, balances, testing, onTest, onChoose, onRemove }: Props) {
  const columns: ColumnsType<KeyEntry> = [
    {
      title: '服务商',
      key: 'provider',
      render: (_, e) => (
        <Space>
          <ApiOutlined />
          <span>{e.providerName}</span>
          {e.isPrimary ? <Tag color="blue">主Key</Tag> : null}
          {e.isSecondary ? <Tag color="green">备用Key</Tag> : null}
        </Space>
      ),
    },
    {
      title: 'API Key',
      dataIndex: 'apiKey',
      render: (key: string) => (
        <Typography.Text code copyable={{ text: key, tooltips: ['复制', '已复制'] }}>
          {key}
        </Typography.Text>
      ),
    },
    {
      title: '状态',
      dataIndex: 'status',
      // Anything but active reads as disabled.
      render: (s: string) => <VocabTag vocabulary={KEY_STATES} value={s === 'active' ? s : 'disabled'} />,
    },
    {
      title: '用量明细',
      key: 'usage',
      render: (_, e) => (
        <div style={{ fontSize: 12 }}>
          <div>{`${e.usage ?? 0} 次调用`}</div>
          {e.failCount > 0 ? <div style={{ color: readable(palette.red) }}>{`失败 ${e.failCount} 次`}</div> : null}
          {e.lastUsedAt ? <div>{`最近使用 ${dayjs(e.lastUsedAt).format('YYYY-MM-DD HH:mm:ss')}`}</div> : null}
        </div>
      ),
    },
    {
      title: '余额',
      key: 'balance',
      render: (_, e) => {
        const shown = balanceText(balances[e.id]);
        return shown.amount ? <span style={{ color: palette.success }}>{shown.text}</span> : <span>{shown.text}</span>;
      },
    },
    {
      title: '操作',
      key: 'actions',
      render: (_, e) => (
        <Space wrap size={4}>
          <Button size="small" loading={testing === e.id} onClick={() => onTest(e)}>
            测试连接
          </Button>
          {!e.isPrimary ? (
            <Button size="small" type="link" onClick={() => onChoose(e, true)}>
              设为主Key
            </Button>
          ) : null}
          {!e.isSecondary ? (
            <Button size="small" type="link" onClick={() => onChoose(e, false)}>
              设为备用
            </Button>
          ) : null}
          <Popconfirm
            title="确定删除该API Key？"
            description="删除后相关AI功能将无法使用该Key"
            okText="确定"
            cancelText="取消"
            onConfirm={() => onRemove(e)}
          >
            <Button size="small" type="link" danger>
              删除
            </Button>
          </Popconfirm>
        </Space>
      ),
    },
  ];
  return (
    <Table
      rowKey="id"
      columns={columns}
      dataSource={entries}
      loading={loading}
      pagination={false}
      locale={{ emptyText: '暂无API Key，点击「添加API Key」开始配置' }}
      scroll={{ x: true }}
    />
  );
}
