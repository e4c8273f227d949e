'use client';

import { useState } from 'react';
import Link from 'next/link';
import { Alert, Button, Card, Form, Input, Tag } from 'antd';
import { SafetyCertificateOutlined } from '@ant-design/icons';
import PageContainer from '@/components/PageContainer';
import { changePasswordDirect } from '@/lib/endpoints/auth';
import { TOKEN_KEY } from '@/lib/session';
import { toast } from '@/lib/toast';
import NewPasswordFields from '@/components/NewPasswordFields';
import * as palette from '@/lib/palette';

interface Values {
  oldPassword: string;
  newPassword: string;
  confirmPassword: string;
}

export default function CustomerSecurityPage() {
  const [form] = Form.useForm<Values>();
  const [busy, setBusy] = useState(false);

  const submit = async (values: Values) => {
    if (values.newPassword !== values.confirmPassword) {
      toast.error('两次输入的新密码不一致');
      return;
    }
    setBusy(true);
    try {
      const outcome = await changePasswordDirect(values.oldPassword, values.newPassword);
      if (!outcome.ok) {
        toast.error(outcome.text);
        return;
      }
      toast.success('密码修改成功，请重新登录');
      form.resetFields();
      window.localStorage.removeItem(TOKEN_KEY);
      setTimeout(() => window.location.assign('/login'), 1500);
    } catch {
      toast.error('密码修改失败');
    } finally {
      setBusy(false);
    }
  };

  return (
    <PageContainer
      title="安全设置"
      description="修改密码，保护您的账号安全"
      breadcrumb={[{ title: '首页', href: '/customer/dashboard' }, { title: '账户设置', href: '/customer/settings' }, { title: '安全设置' }]}
    >
      <Card style={{ maxWidth: 640 }}>
        <div style={{ display: 'flex', alignItems: 'center', gap: 12, marginBottom: 16 }}>
          <Tag color="success" icon={<SafetyCertificateOutlined />}>
            账号安全
          </Tag>
          <span style={{ color: palette.textSecondary }}>上次修改密码时间：登录后即可查看</span>
          <Link href="/customer/login-logs" style={{ marginLeft: 'auto' }}>
            查看登录日志
          </Link>
        </div>
        <Alert
          type="info"
          showIcon
          message="密码安全提示"
          description="密码长度至少6位，建议使用字母、数字、特殊字符的组合，避免使用生日、手机号等易猜测的信息。"
          style={{ marginBottom: 20 }}
        />
        <Form<Values> form={form} layout="vertical" onFinish={submit} name="customer-password">
          <Form.Item label="原密码" name="oldPassword" rules={[{ required: true, message: '请输入原密码' }]}>
            <Input.Password placeholder="请输入原密码" />
          </Form.Item>
          <NewPasswordFields minMessage="密码至少6位" newPlaceholder="请输入新密码" />
          <Button type="primary" htmlType="submit" loading={busy}>
            修改密码
          </Button>
        </Form>
      </Card>
    </PageContainer>
  );
}
