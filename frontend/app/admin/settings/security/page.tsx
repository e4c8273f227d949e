'use client';

import { useState } from 'react';
import { Button, Card, Form, Input, Typography } from 'antd';
import apiClient from '@/lib/apiClient';
import { passwordFailureText } from '@/components/PasswordChangeDialog';
import { TOKEN_KEY } from '@/lib/session';
import { toast } from '@/lib/toast';
import NewPasswordFields from '@/components/NewPasswordFields';

interface Values {
  oldPassword: string;
  newPassword: string;
  confirmPassword: string;
}

export default function AdminSecurityPage() {
  const [form] = Form.useForm<Values>();
  const [busy, setBusy] = useState(false);

  const submit = async (values: Values) => {
    setBusy(true);
    try {
      await apiClient.put('/auth/password', { oldPassword: values.oldPassword, newPassword: values.newPassword }, { timeout: 15000 });
      toast.success('密码修改成功，请重新登录');
      form.resetFields();
      window.localStorage.removeItem(TOKEN_KEY);
      setTimeout(() => window.location.assign('/login'), 800);
    } catch (error) {
      // Server texts were already shown by the shared client.
      const text = passwordFailureText(error);
      if (text === '请求超时，请稍后重试') toast.error(text);
    } finally {
      setBusy(false);
    }
  };

  return (
    <div style={{ paddingTop: 24 }}>
      <Card style={{ maxWidth: 560 }}>
        <Typography.Title level={1} style={{ marginTop: 0, fontSize: 24 }}>修改密码</Typography.Title>
        <Typography.Paragraph type="secondary">定期更换密码可以保护账号安全</Typography.Paragraph>
        <Form<Values> form={form} layout="vertical" onFinish={submit} name="admin-password">
          <Form.Item label="当前密码" name="oldPassword" rules={[{ required: true, message: '请输入当前密码' }]}>
            <Input.Password placeholder="请输入当前密码" />
          </Form.Item>
          <NewPasswordFields minMessage="密码至少 6 位" newPlaceholder="请输入新密码（至少 6 位）" />
          <Button type="primary" htmlType="submit" loading={busy}>
            确认修改
          </Button>
        </Form>
        <Typography.Paragraph type="secondary" style={{ marginTop: 16, marginBottom: 0, fontSize: 12 }}>
          密码长度至少 6 位，建议使用字母、数字、特殊字符的组合
        </Typography.Paragraph>
      </Card>
    </div>
  );
}
