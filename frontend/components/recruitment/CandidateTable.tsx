// The candidate pool with contact and stage moves.

import { Button, Popconfirm, Select, Space } from 'antd';
import type { ColumnsType } from 'antd/es/table';
import Table from '@/components/LazyTable';
import VocabTag from '@/components/VocabTag';
import type { Id } from '@/lib/endpoints/page';
import type { Candidate } from '@/lib/endpoints/recruitment';
import {
  CANDIDATE_STAGES,
  educationExperience,
  EMPTY_POOL,
  matchText,
  shortTime,
  sourceText,
  stageLabel,
} from '@/lib/recruitment/rules';
import type { TableBinding } from '@/lib/useListPage';

interface Props {
  table: TableBinding<Candidate>;
  /** The candidate whose message is being sent. */
  contacting: Id | null;
  onOpen: (c: Candidate) => void;
  onContact: (c: Candidate) => void;
  onMove: (c: Candidate, stage: string) => Promise<void>;
}

export default function CandidateTable({ table, contacting, onOpen, onContact, onMove }: Props) {
  const columns: ColumnsType<Candidate> = [
    {
      title: '候选人',
      dataIndex: 'name',
      fixed: 'left',
      width: 110,
      render: (name: string, c) => (
        <Button type="link" size="small" style={{ padding: 0 }} onClick={() => onOpen(c)}>
          {name}
        </Button>
      ),
    },
    { title: '应聘岗位', key: 'job', width: 150, render: (_, c) => c.RecruitmentPost?.title || '—' },
    { title: '学历/经验', key: 'eduExp', width: 130, render: (_, c) => educationExperience(c) },
    { title: '来源', key: 'source', width: 100, render: (_, c) => sourceText(c) },
    { title: '阶段状态', dataIndex: 'status', width: 100, render: (s: string) => <VocabTag vocabulary={CANDIDATE_STAGES} value={s} /> },
    { title: '匹配度', dataIndex: 'matchScore', width: 80, render: (m?: number | null) => matchText(m) },
    {
      title: '来源链接',
      dataIndex: 'sourceUrl',
      width: 90,
      render: (url?: string | null) =>
        url ? (
          <a href={url} target="_blank" rel="noopener noreferrer">
            查看
          </a>
        ) : (
          '—'
        ),
    },
    { title: '最近沟通', dataIndex: 'lastContactedAt', width: 110, render: (t?: string | null) => shortTime(t, '—') },
    { title: '更新时间', dataIndex: 'updatedAt', width: 110, render: (t?: string) => shortTime(t, '—') },
    {
      title: '操作',
      key: 'actions',
      fixed: 'right',
      width: 230,
      render: (_, c) => (
        <Space size={4}>
          <Button size="small" type="link" loading={contacting === c.id} disabled={contacting !== null && contacting !== c.id} onClick={() => onContact(c)}>
            联系
          </Button>
          <Select
            size="small"
            aria-label="流转"
            placeholder="流转"
            value={null}
            style={{ width: 100 }}
            popupMatchSelectWidth={false}
            options={(c.nextStages ?? []).map((s) => ({ value: s, label: stageLabel(s) }))}
            onChange={(s: string) => void onMove(c, s)}
          />
          {c.status === 'rejected' ? null : (
            <Popconfirm title="确定将候选人标记为已拒绝？" okText="确定" cancelText="取消" onConfirm={() => onMove(c, 'rejected')}>
              <Button size="small" type="link" danger>
                拒绝
              </Button>
            </Popconfirm>
          )}
        </Space>
      ),
    },
  ];
  return (
    <Table<Candidate>
      rowKey="id"
      columns={columns}
      {...table}
      scroll={{ x: 1200 }}
      locale={{ emptyText: EMPTY_POOL }}
      pagination={{ ...table.pagination, showSizeChanger: true, showTotal: (n) => `共 ${n} 条` }}
    />
  );
}
