// The recruitment board's job list.

import Link from 'next/link';
import { Button, Popconfirm, Space } from 'antd';
import type { ColumnsType } from 'antd/es/table';
import Table from '@/components/LazyTable';
import VocabTag from '@/components/VocabTag';
import type { Job } from '@/lib/endpoints/recruitment';
import { boardSalary, JOB_STATES, shortTime } from '@/lib/recruitment/rules';
import type { TableBinding } from '@/lib/useListPage';

interface Props {
  table: TableBinding<Job>;
  onEdit: (job: Job) => void;
  onDelete: (job: Job) => Promise<void>;
}

/** The board's job list. */
export default function JobTable({ table, onEdit, onDelete }: Props) {
  const columns: ColumnsType<Job> = [
    {
      title: '岗位名称',
      dataIndex: 'title',
      render: (title: string, j) => <Link href={`/customer/recruitment/publish?id=${encodeURIComponent(String(j.id))}`}>{title}</Link>,
    },
    { title: '薪资范围', key: 'salary', width: 130, render: (_, j) => boardSalary(j) },
    { title: '学历', dataIndex: 'education', width: 80, render: (e?: string) => e || '-' },
    { title: '经验', dataIndex: 'experience', width: 90, render: (e?: string) => e || '-' },
    { title: '状态', dataIndex: 'status', width: 90, render: (s: string) => <VocabTag vocabulary={JOB_STATES} value={s} /> },
    { title: '候选人', dataIndex: 'candidateCount', width: 80, render: (n?: number) => n ?? 0 },
    { title: '发布时间', dataIndex: 'createdAt', width: 120, render: (t: string) => shortTime(t) },
    {
      title: '操作',
      key: 'actions',
      width: 130,
      render: (_, j) => (
        <Space size={0}>
          <Button type="link" size="small" onClick={() => onEdit(j)}>
            编辑
          </Button>
          <Popconfirm title="确定删除该岗位？" okText="确定" cancelText="取消" onConfirm={() => onDelete(j)}>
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
      locale={{ emptyText: '暂无岗位，点击「新建岗位」发布第一个岗位' }}
      pagination={{ ...table.pagination, showSizeChanger: true, showTotal: (n) => `共 ${n} 条` }}
    />
  );
}
