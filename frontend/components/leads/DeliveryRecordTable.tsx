// The comment delivery records.

import { Button, Dropdown, Space, Tag } from 'antd';
import { DownOutlined } from '@ant-design/icons';
import type { ColumnsType } from 'antd/es/table';
import { DEMO_CONNECTOR } from '@/lib/endpoints/socialAccounts';
import Table from '@/components/LazyTable';
import VocabTag from '@/components/VocabTag';
import type { DeliveryRecord, RecordPage } from '@/lib/endpoints/commentDelivery';
import { DEMO_TAG, DELIVERY_STATES, platformLabel, REPORTABLE_STATES } from '@/lib/leads/rules';
import { localTime } from '@/lib/leads/format';

interface Props {
  records: RecordPage;
  loading: boolean;
  onPage: (page: number) => void;
  onReport: (record: DeliveryRecord, status: 'deleted' | 'limited' | 'folded') => void;
}

export default function DeliveryRecordTable({ records, loading, onPage, onReport }: Props) {
  const columns: ColumnsType<DeliveryRecord> = [
    {
      title: '平台',
      dataIndex: 'platform',
      width: 130,
      render: (p: string, r) => (
        <Space size={4} wrap>
          <span>{r.platformName || platformLabel(p)}</span>
          {r.connector === DEMO_CONNECTOR ? <Tag color="purple">{DEMO_TAG}</Tag> : null}
        </Space>
      ),
    },
    { title: '账号', dataIndex: 'accountName', width: 130, render: (a?: string) => a || '—' },
    {
      title: '目标链接',
      dataIndex: 'targetUrl',
      ellipsis: true,
      render: (u: string) => (
        <a href={u} target="_blank" rel="noreferrer">
          {u}
        </a>
      ),
    },
    { title: '评论内容', dataIndex: 'content', ellipsis: true },
    {
      title: '状态',
      dataIndex: 'status',
      width: 100,
      render: (s: string) => <VocabTag vocabulary={DELIVERY_STATES} value={s} />,
    },
    { title: '时间', dataIndex: 'createdAt', width: 170, render: (t: string) => localTime(t) },
    {
      title: '操作',
      key: 'actions',
      width: 110,
      render: (_, r) =>
        r.status === 'success' ? (
          <Dropdown
            trigger={['click']}
            menu={{
              items: REPORTABLE_STATES.map((s) => ({ key: s.value, label: s.label })),
              onClick: ({ key }) => onReport(r, key as 'deleted' | 'limited' | 'folded'),
            }}
          >
            <Button type="link" size="small">
              反馈状态 <DownOutlined />
            </Button>
          </Dropdown>
        ) : null,
    },
  ];
  return (
    <Table<DeliveryRecord>
      rowKey="id"
      columns={columns}
      dataSource={records.records}
      loading={loading}
      locale={{ emptyText: '暂无发送记录' }}
      pagination={{ current: records.page, pageSize: 20, total: records.total, showSizeChanger: false, onChange: onPage }}
    />
  );
}
