'use client';

// The "修改密码" dialog of the shells and its failure texts.

import { useState } from 'react';
import { Button, Form, Input, Modal } from 'antd';
import { useAuth } from '@/components/AuthProvider';
import apiClient from '@/lib/apiClient';
import { extractErrorMessage } from '@/lib/errors';
import { isHttpError, isTimeout } from '@/lib/transport';
import { toast } from '@/lib/toast';
import NewPasswordFields from '@/components/NewPasswordFields';

interface Values {
  oldPassword: string;
  newPassword: string;
  confirmPassword: string;
}

/** Text for a failed password change through the shared client (15 s limit). */
export function passwordFailureText(error: unknown): string {
  if (isHttpError(error)) {
    if (isTimeout(error)) return '请求超时，请稍后重试';
    const text = extractErrorMessage(error.response?.data);
    if (text) return text;
  } else if (error instanceof Error && error.message) {
    return error.message;
  }
  return '密码修改失败';
}

export default function PasswordChangeDialog({ open, onClose }: { open: boolean; onClose: () => void }) {
  const [form] = Form.useForm<Values>();
  const [submitting, setSubmitting] = useState(false);
  const { updateUser } = useAuth();

  const submit = async (values: Values) => {
    setSubmitting(true);
    try {
      await apiClient.put('/account/password', { oldPassword: values.oldPassword, newPassword: values.newPassword }, { timeout: 15000 });
      toast.success('密码修改成功');
      updateUser({ passwordIsInitial: false });
      form.resetFields();
      onClose();
    } catch (error) {
      // The shared client already toasted HTTP failures; a time-out gets the page's own wording.
      const text = passwordFailureText(error);
      if (text === '请求超时，请稍后重试') toast.error(text);
    } finally {
      setSubmitting(false);
    }
  };

  return (
    <Modal title="修改密码" open={open} onCancel={onClose} footer={null} destroyOnClose>
      <Form form={form} layout="vertical" onFinish={submit} name="agent-password">
        <Form.Item label="当前密码" name="oldPassword" rules={[{ required: true, message: '请输入当前密码' }]}>
          <Input.Password placeholder="请输入当前密码" />
        </Form.Item>
        <NewPasswordFields minMessage="密码至少 6 位" newPlaceholder="请输入新密码（至少 6 位）" />
        <div style={{ display: 'flex', justifyContent: 'flex-end', gap: 8 }}>
          <Button onClick={onClose}>取消</Button>
          <Button type="primary" htmlType="submit" disabled={submitting}>
            {submitting ? '提交中...' : '确认修改'}
          </Button>
        </div>
      </Form>
    </Modal>
  );
}
