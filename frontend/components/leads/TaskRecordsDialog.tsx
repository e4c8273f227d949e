'use client';

// An automatic comment task's run records.

import { useEffect, useState } from 'react';
import { Modal, Table } from 'antd';
import VocabTag from '@/components/VocabTag';
import { commentDeliveryApi, type AutoCommentTask, type ExecutionRecord } from '@/lib/endpoints/commentDelivery';
import { errorText } from '@/lib/errors';
import { EXECUTION_STATES } from '@/lib/leads/rules';
import { localTime } from '@/lib/leads/format';
import { toast } from '@/lib/toast';

export default function TaskRecordsDialog({ task, onClose }: { task: AutoCommentTask | null; onClose: () => void }) {
  const [records, setRecords] = useState<ExecutionRecord[]>([]);
  const [loading, setLoading] = useState(false);
  useEffect(() => {
    if (!task) return;
    setLoading(true);
    setRecords([]);
    commentDeliveryApi
      .taskRecords(task.id)
      .then(setRecords, (e) => toast.error(errorText(e, '加载执行记录失败')))
      .finally(() => setLoading(false));
  }, [task]);

  return (
    <Modal open={!!task} width={720} title={`执行记录 · ${task?.name ?? ''}`} footer={null} onCancel={onClose} destroyOnHidden>
      <Table<ExecutionRecord>
        rowKey={(r) => String(r.id ?? `${r.targetUrl}-${r.createdAt}`)}
        size="small"
        loading={loading}
        dataSource={records}
        pagination={{ pageSize: 10 }}
        locale={{ emptyText: '暂无执行记录' }}
        columns={[
          { title: '目标链接', dataIndex: 'targetUrl', ellipsis: true },
          { title: '状态', dataIndex: 'status', width: 90, render: (s: string) => <VocabTag vocabulary={EXECUTION_STATES} value={s} /> },
          { title: '说明', dataIndex: 'message', ellipsis: true, render: (m?: string) => m || '—' },
          { title: '时间', dataIndex: 'createdAt', width: 170, render: (t: string) => localTime(t) },
        ]}
      />
    </Modal>
  );
}
