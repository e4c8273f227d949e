// The customer's acquisition tasks.

import { Button, Progress, Space } from 'antd';
import type { ColumnsType } from 'antd/es/table';
import Table from '@/components/LazyTable';
import VocabTag from '@/components/VocabTag';
import type { AcquisitionTask } from '@/lib/endpoints/acquisition';
import { CHANNELS, collectPace, progressPercent, TASK_STATES } from '@/lib/leads/rules';
import * as palette from '@/lib/palette';
import { localTime } from '@/lib/leads/format';
import type { TableBinding } from '@/lib/useListPage';

interface Props {
  table: TableBinding<AcquisitionTask>;
  onToggle: (task: AcquisitionTask) => void;
  onEdit: (task: AcquisitionTask) => void;
  onDelete: (task: AcquisitionTask) => void;
}

export default function AcquisitionTaskTable({ table, onToggle, onEdit, onDelete }: Props) {
  const columns: ColumnsType<AcquisitionTask> = [
    { title: '任务名称', dataIndex: 'title' },
    { title: '渠道', dataIndex: 'channel', width: 100, render: (c: string) => <VocabTag vocabulary={CHANNELS} value={c} /> },
    { title: '目标数', dataIndex: 'targetCount', width: 90 },
    {
      title: '已获客',
      dataIndex: 'actualCount',
      width: 130,
      render: (n: number | undefined, t) => {
        const pace = collectPace(t);
        return (
          <div>
            <div>{n ?? 0}</div>
            {pace ? <div style={{ color: palette.textMuted, fontSize: 12 }}>{pace}</div> : null}
          </div>
        );
      },
    },
    {
      title: '进度',
      key: 'progress',
      width: 180,
      sorter: true,
      render: (_, t) => <Progress aria-label={`${t.title} 进度`} size="small" percent={progressPercent(t.actualCount, t.targetCount)} />,
    },
    { title: '状态', dataIndex: 'status', width: 90, render: (s: string) => <VocabTag vocabulary={TASK_STATES} value={s} /> },
    { title: '创建时间', dataIndex: 'createdAt', width: 170, render: (t: string) => localTime(t) },
    {
      title: '操作',
      key: 'actions',
      width: 170,
      render: (_, t) => (
        <Space size={0}>
          <Button type="link" size="small" onClick={() => onToggle(t)}>
            {t.status === 'running' ? '暂停' : '启动'}
          </Button>
          <Button type="link" size="small" onClick={() => onEdit(t)}>
            编辑
          </Button>
          <Button type="link" size="small" danger onClick={() => onDelete(t)}>
            删除
          </Button>
        </Space>
      ),
    },
  ];
  return (
    <Table<AcquisitionTask>
      rowKey="id"
      columns={columns}
      {...table}
      locale={{ emptyText: '暂无任务，点击「创建任务」开始' }}
      pagination={{ ...table.pagination, showTotal: (n) => `共 ${n} 条` }}
    />
  );
}
