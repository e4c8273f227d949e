// The customer's automatic comment tasks.

import { useState } from 'react';
import { Button, Popconfirm, Space, Switch, Tag } from 'antd';
import type { ColumnsType } from 'antd/es/table';
import Table from '@/components/LazyTable';
import { commentDeliveryApi, type AutoCommentTask } from '@/lib/endpoints/commentDelivery';
import type { Id } from '@/lib/endpoints/page';
import { errorText } from '@/lib/errors';
import { platformLabel, runSummary } from '@/lib/leads/rules';
import { localTime } from '@/lib/leads/format';
import { toast } from '@/lib/toast';

interface Props {
  tasks: AutoCommentTask[];
  loading: boolean;
  reload: () => void;
  /** After a run: records, quota and risk changed too. */
  onRan: () => void;
  onEdit: (task: AutoCommentTask) => void;
  onRecords: (task: AutoCommentTask) => void;
}

export default function AutoTaskTable({ tasks, loading, reload, onRan, onEdit, onRecords }: Props) {
  const [running, setRunning] = useState<Id | null>(null);

  const run = async (t: AutoCommentTask) => {
    setRunning(t.id);
    try {
      toast.success(runSummary(await commentDeliveryApi.runTask(t.id)));
      reload();
      onRan();
    } catch (e) {
      toast.error(errorText(e, '执行失败'));
    } finally {
      setRunning(null);
    }
  };

  const toggle = async (t: AutoCommentTask, active: boolean) => {
    try {
      await commentDeliveryApi.updateTask(t.id, { active });
      toast.success(active ? '任务已启用' : '任务已暂停');
      reload();
    } catch (e) {
      toast.error(errorText(e, '操作失败'));
    }
  };

  const remove = async (t: AutoCommentTask) => {
    try {
      await commentDeliveryApi.deleteTask(t.id);
      toast.success('任务已删除');
      reload();
    } catch (e) {
      toast.error(errorText(e, '删除失败'));
    }
  };

  const columns: ColumnsType<AutoCommentTask> = [
    { title: '任务名称', dataIndex: 'name' },
    { title: '平台', dataIndex: 'platform', width: 90, render: (p: string) => <Tag>{platformLabel(p)}</Tag> },
    { title: '目标链接', dataIndex: 'targetUrls', width: 100, render: (u: string[] | undefined) => `${u?.length ?? 0} 条` },
    { title: '执行间隔', dataIndex: 'intervalMinutes', width: 100, render: (v: number) => `${v} 分钟` },
    { title: '每日限额', dataIndex: 'dailyLimit', width: 100, render: (v: number) => `${v} 条` },
    {
      title: '状态',
      dataIndex: 'active',
      width: 80,
      render: (a: boolean, t) => <Switch size="small" checked={a} onChange={(on) => void toggle(t, on)} aria-label={`${t.name} 启用`} />,
    },
    { title: '上次执行', dataIndex: 'lastRunAt', width: 170, render: (t?: string | null) => localTime(t, '从未') },
    {
      title: '操作',
      key: 'actions',
      width: 220,
      render: (_, t) => (
        <Space size={0}>
          <Button type="link" size="small" loading={running === t.id} onClick={() => void run(t)}>
            执行
          </Button>
          <Button type="link" size="small" onClick={() => onRecords(t)}>
            记录
          </Button>
          <Button type="link" size="small" onClick={() => onEdit(t)}>
            编辑
          </Button>
          <Popconfirm title="确认删除该任务？" okText="确定" cancelText="取消" onConfirm={() => void remove(t)}>
            <Button type="link" size="small" danger>
              删除
            </Button>
          </Popconfirm>
        </Space>
      ),
    },
  ];
  return (
    <Table<AutoCommentTask>
      rowKey="id"
      columns={columns}
      dataSource={tasks}
      loading={loading}
      pagination={{ pageSize: 10 }}
      locale={{ emptyText: '暂无自动跟评任务' }}
    />
  );
}
