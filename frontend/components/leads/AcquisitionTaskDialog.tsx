'use client';

// The acquisition task editor.

import { useEffect } from 'react';
import { Form, Input, InputNumber, Modal } from 'antd';
import { useFormDialog } from '@/components/useFormDialog';
import { acquisitionApi, type AcquisitionTask, type AcquisitionTaskFields } from '@/lib/endpoints/acquisition';
import { errorText } from '@/lib/errors';
import { CHANNELS } from '@/lib/leads/rules';
import { toast } from '@/lib/toast';
import { vocabOptions } from '@/lib/vocabulary';
import FormSelect from '@/components/FormSelect';

interface Props {
  /** The task being edited; null for a new one. */
  task: AcquisitionTask | null;
  onClose: () => void;
  onSaved: () => void;
}

export default function AcquisitionTaskDialog({ task, onClose, onSaved }: Props) {
  const [form] = Form.useForm<AcquisitionTaskFields>();
  useEffect(() => {
    form.setFieldsValue(task ? { title: task.title, channel: task.channel, targetCount: task.targetCount } : { title: '', channel: undefined, targetCount: 100 });
  }, [task, form]);
  const { saving, confirm } = useFormDialog(form, async (v) => {
    const fields = { ...v, title: v.title.trim() };
    try {
      if (task) await acquisitionApi.updateTask(task.id, fields);
      else await acquisitionApi.createTask(fields);
      toast.success(task ? '任务更新成功' : '任务创建成功');
      onClose();
      onSaved();
    } catch (e) {
      toast.error(errorText(e, '保存任务失败'));
    }
  });
  return (
    <Modal
      open
      title={task ? '编辑获客任务' : '创建获客任务'}
      okText="保存"
      cancelText="取消"
      confirmLoading={saving}
      onOk={() => void confirm()}
      onCancel={onClose}
    >
      <Form form={form} layout="vertical" initialValues={{ targetCount: 100 }}>
        <Form.Item name="title" label="任务名称" rules={[{ required: true, whitespace: true, message: '请输入任务名称' }]}>
          <Input placeholder="例：抖音美妆类KOL获客" />
        </Form.Item>
        <Form.Item name="channel" label="获客渠道" rules={[{ required: true, message: '请选择渠道' }]}>
          <FormSelect placeholder="请选择渠道" options={vocabOptions(CHANNELS)} />
        </Form.Item>
        <Form.Item name="targetCount" label="目标数量">
          <InputNumber min={0} precision={0} style={{ width: '100%' }} />
        </Form.Item>
      </Form>
    </Modal>
  );
}
