'use client';

import { useState } from 'react';
import Link from 'next/link';
import { useRouter } from 'next/navigation';
import Button from 'antd/es/button';
import { CheckOutlined } from '@ant-design/icons';
import apiClient from '@/lib/apiClient';
import { useAuth } from '@/components/AuthProvider';
import LoginForm from '@/components/login/LoginForm';
import type { LoginFields } from '@/lib/login/rules';
import { ACCOUNT_TYPES, guardLanding, signInLanding, type LoginType } from '@/lib/roles';
import { normalizePath } from '@/lib/routes';
import { setViewingRole, type UserInfo } from '@/lib/session';
import { toast } from '@/lib/toast';
import * as palette from '@/lib/palette';

interface LoginAnswer {
  data?: { token?: string; user?: UserInfo };
}

export default function LoginPage() {
  const router = useRouter();
  const { login } = useAuth();
  const [loginType, setLoginType] = useState<LoginType>('user');
  const [submitting, setSubmitting] = useState(false);

  const onFinish = async (values: LoginFields) => {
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
      // navigation to the sign-in landing page follows it, unless the visitor has
      // already gone on from where the guard put them.
      const target = signInLanding(viewingRole);
      const passing = [normalizePath('/login'), normalizePath(guardLanding(viewingRole))].filter((p) => p !== normalizePath(target));
      setTimeout(() => {
        if (passing.includes(normalizePath(window.location.pathname))) router.push(target);
      }, 500);
    } catch (error) {
      // The client has already shown its toast for server failures.
      console.error('登录失败:', error);
    } finally {
      setSubmitting(false);
    }
  };

  return (
    <main
      style={{
        minHeight: '100vh',
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
        padding: 24,
        background: `linear-gradient(135deg, ${palette.layout} 0%, ${palette.lavenderMid} 50%, ${palette.lavender} 100%)`,
      }}
    >
      <div
        style={{
          width: 420,
          maxWidth: '100%',
          padding: 32,
          background: palette.white,
          border: `1px solid ${palette.borderSoft}`,
          borderRadius: 12,
          boxShadow: `0 12px 40px ${palette.primaryTint}`,
        }}
      >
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
          <h1 style={{ margin: 0, fontSize: 30, fontWeight: 600, lineHeight: 1.27, color: palette.text }}>LumoraAI</h1>
          <span style={{ color: palette.textSecondary }}>智能内容创作与营销平台</span>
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

        <LoginForm submitting={submitting} onSubmit={(values) => void onFinish(values)} />
        <div style={{ textAlign: 'right', marginTop: -4, marginBottom: 12 }}>
          <Link href="/auth/forgot-password" style={{ fontSize: 13 }}>
            忘记密码
          </Link>
        </div>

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
      </div>
    </main>
  );
}
