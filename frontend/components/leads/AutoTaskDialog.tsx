'use client';

// The automatic comment task editor.

import { useEffect } from 'react';
import { Form, Input, InputNumber, Modal, Switch } from 'antd';
import { useFormDialog } from '@/components/useFormDialog';
import { commentDeliveryApi, type AutoCommentTask } from '@/lib/endpoints/commentDelivery';
import { errorText } from '@/lib/errors';
import { SHORT_VIDEO_PLATFORMS, splitTargetUrls, targetUrlsRefusal } from '@/lib/leads/rules';
import { toast } from '@/lib/toast';
import FormSelect from '@/components/FormSelect';

interface Values {
  name: string;
  platform: string;
  targetUrls: string;
  intervalMinutes: number;
  dailyLimit: number;
  active: boolean;
}

interface Props {
  open: boolean;
  /** The task being edited; null for a new one. */
  task: AutoCommentTask | null;
  onClose: () => void;
  onSaved: () => void;
}

const NEW_TASK: Values = { name: '', platform: 'douyin', targetUrls: '', intervalMinutes: 60, dailyLimit: 20, active: true };

export default function AutoTaskDialog({ open, task, onClose, onSaved }: Props) {
  const [form] = Form.useForm<Values>();
  useEffect(() => {
    if (!open) return;
    form.setFieldsValue(task ? { ...task, targetUrls: (task.targetUrls ?? []).join('\n') } : NEW_TASK);
  }, [open, task, form]);

  const { saving, confirm } = useFormDialog(form, async (v) => {
    const fields = { ...v, name: v.name.trim(), targetUrls: splitTargetUrls(v.targetUrls) };
    try {
      if (task) await commentDeliveryApi.updateTask(task.id, fields);
      else await commentDeliveryApi.createTask(fields);
      toast.success(task ? '任务已更新' : '任务已创建，调度器将自动执行');
      onClose();
      onSaved();
    } catch (e) {
      toast.error(errorText(e, '保存任务失败'));
    }
  });

  return (
    <Modal
      open={open}
      width={560}
      title={task ? '编辑自动跟评任务' : '新建自动跟评任务'}
      okText="保存"
      cancelText="取消"
      confirmLoading={saving}
      onOk={() => void confirm()}
      onCancel={onClose}
      destroyOnHidden
    >
      <Form form={form} layout="vertical" initialValues={NEW_TASK}>
        <Form.Item name="name" label="任务名称" rules={[{ required: true, whitespace: true, message: '请输入任务名称' }]}>
          <Input maxLength={50} placeholder="如：AI 行业内容跟评" />
        </Form.Item>
        <Form.Item name="platform" label="目标平台" rules={[{ required: true, message: '请选择平台' }]}>
          <FormSelect options={SHORT_VIDEO_PLATFORMS.map((p) => ({ value: p.value, label: p.label }))} />
        </Form.Item>
        <Form.Item
          name="targetUrls"
          label="目标内容链接（每行一个）"
          extra="每轮执行将对每条链接发送一条跟评；同一链接当日不重复发送。"
          rules={[
            { required: true, message: '请填写目标内容链接' },
            {
              validator: (_, value: string) => {
                if (!value) return Promise.resolve(); // the required rule speaks
                const refusal = targetUrlsRefusal(value);
                return refusal ? Promise.reject(new Error(refusal)) : Promise.resolve();
              },
            },
          ]}
        >
          <Input.TextArea rows={4} placeholder={'https://www.douyin.com/video/123\nhttps://www.xiaohongshu.com/explore/456'} />
        </Form.Item>
        <Form.Item name="intervalMinutes" label="执行间隔（分钟）">
          <InputNumber min={5} max={10080} precision={0} style={{ width: '100%' }} />
        </Form.Item>
        <Form.Item name="dailyLimit" label="每日发送上限（条）">
          <InputNumber min={1} max={200} precision={0} style={{ width: '100%' }} />
        </Form.Item>
        <Form.Item name="active" label="启用任务" valuePropName="checked">
          <Switch />
        </Form.Item>
      </Form>
    </Modal>
  );
}
