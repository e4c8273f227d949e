'use client';

import { useState } from 'react';
import { useRouter } from 'next/navigation';
import { Button, Card, Form, Input, Typography } from 'antd';
import { CheckOutlined, LockOutlined, MobileOutlined } from '@ant-design/icons';
import apiClient from '@/lib/apiClient';
import { useAuth } from '@/components/AuthProvider';
import { ACCOUNT_TYPES, PHONE_PATTERN, signInLanding, type LoginType } from '@/lib/roles';
import { setViewingRole, type UserInfo } from '@/lib/session';
import { toast } from '@/lib/toast';
import * as palette from '@/lib/palette';

interface LoginForm {
  phone: string;
  password: string;
}

interface LoginAnswer {
  data?: { token?: string; user?: UserInfo };
}

export default function LoginPage() {
  const router = useRouter();
  const { login } = useAuth();
  const [loginType, setLoginType] = useState<LoginType>('user');
  const [submitting, setSubmitting] = useState(false);

  const onFinish = async (values: LoginForm) => {
    setSubmitting(true);
    try {
      const answer = await apiClient.post<LoginAnswer>('/auth/login', {
        phone: values.phone,
        password: values.password,
        loginType,
      });
      const token = answer?.data?.token;
      const user = answer?.data?.user;
      if (!token || !user) throw new Error('登录响应格式错误');
      login(token, { ...user, status: 'active' });
      const viewingRole = user.targetRole || user.role;
      setViewingRole(viewingRole);
      toast.success('登录成功！');
      // The guard moves a signed-in visitor off this page at once; this
      // navigation to the sign-in landing page follows it.
      setTimeout(() => router.push(signInLanding(viewingRole)), 500);
    } catch (error) {
      // The client has already shown its toast for server failures.
      console.error('登录失败:', error);
    } finally {
      setSubmitting(false);
    }
  };

  return (
    <div
      style={{
        minHeight: '100vh',
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
        padding: 24,
        background: `linear-gradient(135deg, ${palette.layout} 0%, ${palette.lavenderMid} 50%, ${palette.lavender} 100%)`,
      }}
    >
      <Card style={{ width: 420, maxWidth: '100%', boxShadow: `0 12px 40px ${palette.primaryTint}` }} styles={{ body: { padding: 32 } }}>
        <div style={{ textAlign: 'center', marginBottom: 24 }}>
          <div
            aria-hidden
            style={{
              width: 56,
              height: 56,
              borderRadius: '50%',
              margin: '0 auto 12px',
              background: `linear-gradient(135deg, ${palette.violetLight}, ${palette.primary})`,
              color: palette.white,
              display: 'flex',
              alignItems: 'center',
              justifyContent: 'center',
              fontSize: 26,
            }}
          >
            <CheckOutlined />
          </div>
          <Typography.Title level={2} style={{ margin: 0 }}>
            LumoraAI
          </Typography.Title>
          <Typography.Text type="secondary">智能内容创作与营销平台</Typography.Text>
        </div>

        <div style={{ marginBottom: 8, color: palette.textSecondary }}>账号类型</div>
        <div role="group" aria-label="账号类型" style={{ display: 'flex', gap: 8, marginBottom: 20 }}>
          {ACCOUNT_TYPES.map((t) => (
            <Button
              key={t.value}
              type={loginType === t.value ? 'primary' : 'default'}
              aria-pressed={loginType === t.value}
              style={{ flex: 1 }}
              onClick={() => setLoginType(t.value)}
            >
              {t.label}
            </Button>
          ))}
        </div>

        <Form<LoginForm> name="password-login" layout="vertical" size="large" onFinish={onFinish} autoComplete="off">
          <Form.Item
            name="phone"
            rules={[
              { required: true, message: '请输入手机号' },
              { pattern: PHONE_PATTERN, message: '手机号格式不正确' },
            ]}
          >
            <Input prefix={<MobileOutlined />} placeholder="请输入手机号" inputMode="numeric" />
          </Form.Item>
          <Form.Item name="password" rules={[{ required: true, message: '请输入密码' }]}>
            <Input.Password prefix={<LockOutlined />} placeholder="请输入密码" />
          </Form.Item>
          <Form.Item style={{ marginBottom: 12 }}>
            <Button type="primary" htmlType="submit" block loading={submitting}>
              登 录
            </Button>
          </Form.Item>
        </Form>

        <div style={{ textAlign: 'center', color: palette.textSecondary, fontSize: 13 }}>
          <div>账号由管理员统一开通管理</div>
          <div style={{ marginTop: 6 }}>
            <a href="/terms" target="_blank" rel="noopener noreferrer">
              服务条款
            </a>
            <span style={{ margin: '0 8px' }}>·</span>
            <a href="/privacy" target="_blank" rel="noopener noreferrer">
              隐私政策
            </a>
          </div>
        </div>
      </Card>
    </div>
  );
}
