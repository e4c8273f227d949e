// The postings page's jobs with their state changes.

import { Button, Popconfirm, Space } from 'antd';
import type { ColumnsType } from 'antd/es/table';
import Table from '@/components/LazyTable';
import VocabTag from '@/components/VocabTag';
import type { Job } from '@/lib/endpoints/recruitment';
import { JOB_STATES, jobStateActions, postingSalary, type JobStateAction } from '@/lib/recruitment/rules';
import { localTime } from '@/lib/leads/format';
import type { TableBinding } from '@/lib/useListPage';

interface Props {
  table: TableBinding<Job>;
  onDetail: (job: Job) => void;
  onEdit: (job: Job) => void;
  onState: (job: Job, action: JobStateAction) => Promise<void>;
  onDelete: (job: Job) => Promise<void>;
}

/** The postings page's job table with the state changes. */
export default function PostingTable({ table, onDetail, onEdit, onState, onDelete }: Props) {
  const columns: ColumnsType<Job> = [
    { title: '岗位名称', dataIndex: 'title' },
    { title: '薪资', key: 'salary', width: 110, render: (_, j) => postingSalary(j) },
    { title: '学历', dataIndex: 'education', width: 80, render: (e?: string) => e || '-' },
    { title: '经验', dataIndex: 'experience', width: 90, render: (e?: string) => e || '-' },
    { title: '工作类型', dataIndex: 'jobType', width: 90, render: (t?: string) => t || '-' },
    { title: '状态', dataIndex: 'status', width: 90, render: (s: string) => <VocabTag vocabulary={JOB_STATES} value={s} /> },
    { title: '候选人', dataIndex: 'candidateCount', width: 80, render: (n?: number) => n ?? 0 },
    { title: '发布时间', dataIndex: 'createdAt', width: 170, render: (t: string) => localTime(t) },
    {
      title: '操作',
      key: 'actions',
      width: 250,
      render: (_, j) => (
        <Space size={0} wrap>
          <Button type="link" size="small" onClick={() => onDetail(j)}>
            详情
          </Button>
          <Button type="link" size="small" onClick={() => onEdit(j)}>
            编辑
          </Button>
          {jobStateActions(j.status).map((a) => (
            <Popconfirm key={a.status} title={a.confirm} okText="确定" cancelText="取消" onConfirm={() => onState(j, a)}>
              <Button type="link" size="small">
                {a.label}
              </Button>
            </Popconfirm>
          ))}
          <Popconfirm title="确定删除？" okText="确定" cancelText="取消" onConfirm={() => onDelete(j)}>
            <Button type="link" size="small" danger>
              删除
            </Button>
          </Popconfirm>
        </Space>
      ),
    },
  ];
  return (
    <Table<Job>
      rowKey="id"
      columns={columns}
      {...table}
      locale={{ emptyText: '暂无岗位，点击「发布新岗位」开始招聘' }}
      pagination={{ ...table.pagination, showTotal: (n) => `共 ${n} 条` }}
    />
  );
}
