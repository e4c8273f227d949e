// Visitors reached through the customer's codes.

import { Select } from 'antd';
import type { ColumnsType } from 'antd/es/table';
import Table from '@/components/LazyTable';
import VocabTag from '@/components/VocabTag';
import * as palette from '@/lib/palette';
import { FOLLOW_UP_STATES, localTime, type RecordRow } from '@/lib/share/rules';
import { vocabOptions } from '@/lib/vocabulary';
import type { TableBinding } from '@/lib/useListPage';

/** Visitors reached through the customer's codes, a page at a time; the server sorts by visit time. */
interface Props {
  table: TableBinding<RecordRow>;
  /** Sets a record's follow-up state; the row being saved is named by `saving`. */
  onStatus: (row: RecordRow, status: string) => void;
  saving: RecordRow['id'] | null;
  /** The last load failed: the table says so rather than that there are no records. */
  failed?: boolean;
}

export default function RecordTable({ table, onStatus, saving, failed = false }: Props) {
  const columns: ColumnsType<RecordRow> = [
    { title: '访客', dataIndex: 'visitor', key: 'visitor' },
    { title: '手机号', dataIndex: 'phone', key: 'phone', width: 130 },
    {
      title: '来源分享',
      key: 'source',
      render: (_, r) => (
        <span>
          <code style={{ background: palette.panelCode, padding: '1px 6px', borderRadius: 4, marginRight: 8 }}>{r.sourceCode}</code>
          {r.sourceTitle}
        </span>
      ),
    },
    { title: '状态', dataIndex: 'status', key: 'status', width: 100, render: (s: string) => <VocabTag vocabulary={FOLLOW_UP_STATES} value={s} /> },
    {
      title: '跟进',
      key: 'followUp',
      width: 130,
      render: (_, r) => (
        <Select
          size="small"
          aria-label={`设置 ${r.visitor} 的跟进状态`}
          style={{ width: 110 }}
          value={r.status}
          loading={saving === r.id}
          disabled={saving === r.id}
          onChange={(v: string) => onStatus(r, v)}
          options={vocabOptions(FOLLOW_UP_STATES)}
        />
      ),
    },
    { title: '访问次数', dataIndex: 'visits', key: 'visits', width: 110, sorter: (a, b) => a.visits - b.visits },
    { title: '平台', dataIndex: 'platform', key: 'platform', width: 110 },
    {
      title: '首次访问',
      dataIndex: 'firstVisit',
      key: 'firstVisit',
      width: 180,
      sorter: true,
      render: (t: string) => localTime(t),
    },
    {
      title: '最近访问',
      dataIndex: 'lastVisit',
      key: 'lastVisit',
      width: 180,
      sorter: true,
      defaultSortOrder: 'descend',
      render: (t: string) => localTime(t),
    },
  ];
  return (
    <Table<RecordRow>
      rowKey="id"
      columns={columns}
      {...table}
      locale={{ emptyText: failed ? '追踪记录未能加载' : '暂无追踪数据' }}
      pagination={{ ...table.pagination, showSizeChanger: true, showTotal: (n) => `共 ${n} 条` }}
    />
  );
}
