// Filing a ticket.

import { Button, Form, Input, Modal } from 'antd';
import { useState } from 'react';
import { REQUEST_CATEGORIES, TICKET_PRIORITIES, ticketsApi } from '@/lib/endpoints/tickets';
import { errorText } from '@/lib/errors';
import { toast } from '@/lib/toast';
import { vocabOptions } from '@/lib/vocabulary';
import FormSelect from '@/components/FormSelect';

interface Values {
  category: string;
  priority: string;
  title: string;
  content: string;
}

interface Props {
  open: boolean;
  userId: string | number | undefined;
  onClose: () => void;
  onCreated: () => void;
}

export default function NewTicketDialog({ open, userId, onClose, onCreated }: Props) {
  const [form] = Form.useForm<Values>();
  const [submitting, setSubmitting] = useState(false);

  const submit = async (values: Values) => {
    setSubmitting(true);
    try {
      const answer = await ticketsApi.create({ userId: userId === undefined ? '' : String(userId), ...values });
      if (answer?.success !== true) throw new Error('');
      toast.success('工单提交成功');
      onClose();
      form.resetFields();
      onCreated();
    } catch (e) {
      toast.error(errorText(e, '提交失败'));
    } finally {
      setSubmitting(false);
    }
  };

  return (
    <Modal
      open={open}
      title="提交工单"
      width={600}
      onCancel={onClose}
      footer={[
        <Button key="cancel" onClick={onClose}>
          取消
        </Button>,
        <Button key="submit" type="primary" loading={submitting} onClick={() => form.submit()}>
          提交工单
        </Button>,
      ]}
    >
      <Form<Values> form={form} layout="vertical" onFinish={submit} name="new-ticket">
        <Form.Item label="工单类别" name="category" rules={[{ required: true, message: '请选择类别' }]}>
          <FormSelect
            placeholder="请选择类别"
            options={REQUEST_CATEGORIES.map((c) => ({ value: c.value, label: c.label, title: c.description }))}
          />
        </Form.Item>
        <Form.Item label="优先级" name="priority" rules={[{ required: true, message: '请选择优先级' }]}>
          <FormSelect placeholder="请选择优先级" options={vocabOptions(TICKET_PRIORITIES)} />
        </Form.Item>
        <Form.Item label="标题" name="title" rules={[{ required: true, message: '请输入标题' }]}>
          <Input placeholder="请输入问题标题" maxLength={100} />
        </Form.Item>
        <Form.Item label="内容" name="content" rules={[{ required: true, message: '请输入内容' }]}>
          <Input.TextArea rows={6} placeholder="请详细描述您的问题或建议" />
        </Form.Item>
      </Form>
    </Modal>
  );
}
