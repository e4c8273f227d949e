'use client';

import dynamic from 'next/dynamic';
import { useState } from 'react';
import { Button, Card, Space } from 'antd';
import { PlusOutlined, ReloadOutlined } from '@ant-design/icons';
import PageContainer from '@/components/PageContainer';
import AcquisitionTaskTable from '@/components/leads/AcquisitionTaskTable';
import { acquisitionApi, type AcquisitionTask } from '@/lib/endpoints/acquisition';
import { errorText } from '@/lib/errors';
import { deleteTaskTitle, progressPercent } from '@/lib/leads/rules';
import * as palette from '@/lib/palette';
import { toast } from '@/lib/toast';
import { useListPage, type ListQuery } from '@/lib/useListPage';

const AcquisitionTaskDialog = dynamic(() => import('@/components/leads/AcquisitionTaskDialog'), { ssr: false });
const ConfirmDialog = dynamic(() => import('@/components/leads/ConfirmDialog'), { ssr: false });

type SortField = 'createdAt' | 'progress';

// Progress sorts the loaded page; without a sort the server's order stays.
const shownTasks = (rows: AcquisitionTask[], q: ListQuery<object, SortField>) => {
  if (q.sort.field !== 'progress') return rows;
  const sign = q.sort.order === 'ascend' ? 1 : -1;
  const p = (t: AcquisitionTask) => progressPercent(t.actualCount, t.targetCount);
  return [...rows].sort((a, b) => sign * (p(a) - p(b)));
};

// The interval the server collects at, as the task rows carry it.
const paceNote = (rows: AcquisitionTask[]) => {
  const minutes = rows.find((t) => t.collectMinutes)?.collectMinutes;
  return minutes ? `（约每 ${minutes} 分钟 1 条）` : '';
};

export default function AcquisitionTaskPage() {
  const [editing, setEditing] = useState<AcquisitionTask | null | undefined>(undefined);
  const [deleting, setDeleting] = useState<AcquisitionTask | null>(null);
  const list = useListPage<AcquisitionTask, object, SortField>({
    pageSize: 10,
    filters: {},
    sort: { field: 'createdAt', order: 'descend' },
    reloadOn: ['page'],
    load: ({ page, pageSize }) => acquisitionApi.tasks(page, pageSize),
    onError: (e) => toast.error(errorText(e, '获取任务列表失败')),
    view: shownTasks,
  });

  const toggle = async (t: AcquisitionTask) => {
    const pausing = t.status === 'running';
    try {
      await (pausing ? acquisitionApi.pauseTask(t.id) : acquisitionApi.startTask(t.id));
      toast.success(pausing ? '任务已暂停' : '任务已启动');
      list.reload();
    } catch (e) {
      toast.error(errorText(e, '操作失败'));
    }
  };

  const remove = async (t: AcquisitionTask) => {
    try {
      await acquisitionApi.deleteTask(t.id);
      toast.success('任务已删除');
      list.reload();
    } catch (e) {
      toast.error(errorText(e, '删除失败'));
    }
  };

  return (
    <PageContainer
      title="获客任务"
      description="创建和管理引流获客任务，追踪任务进度"
      breadcrumb={[{ title: '首页', href: '/customer/dashboard' }, { title: '获客管理' }, { title: '获客任务' }]}
      extra={
        <Space>
          <Button icon={<ReloadOutlined />} onClick={list.reload}>
            刷新
          </Button>
          <Button type="primary" icon={<PlusOutlined />} onClick={() => setEditing(null)}>
            创建任务
          </Button>
        </Space>
      }
    >
      <Card>
        <div style={{ color: palette.textSecondary, marginBottom: 12 }}>
          {`启动后系统按采集间隔自动获取线索${paceNote(list.rows)}，直到达到目标数；暂停的任务不再获客。`}
        </div>
        <AcquisitionTaskTable table={list.table} onToggle={(t) => void toggle(t)} onEdit={setEditing} onDelete={setDeleting} />
      </Card>
      {editing !== undefined ? <AcquisitionTaskDialog task={editing} onClose={() => setEditing(undefined)} onSaved={list.reload} /> : null}
      {deleting ? (
        <ConfirmDialog
          title={deleteTaskTitle(deleting.title)}
          content="删除后关联的潜客数据不会丢失，确定继续吗？"
          okText="删除"
          onConfirm={() => remove(deleting)}
          onClose={() => setDeleting(null)}
        />
      ) : null}
    </PageContainer>
  );
}
