'use client';

import type { ReactNode } from 'react';
import { useRouter } from 'next/navigation';
import { Button, Result } from 'antd';
import { useAuth } from './AuthProvider';
import CustomerShell from './CustomerShell';
import FullPageSpinner from './FullPageSpinner';

export default function CustomerLayout({ children }: { children: ReactNode }) {
  const { user, loading } = useAuth();
  const router = useRouter();

  if (loading) return <FullPageSpinner />;
  if (!user) {
    return (
      <Result
        status="403"
        title="请先登录"
        subTitle="请登录后再访问此页面"
        extra={<Button type="primary" onClick={() => router.push('/login')}>返回登录</Button>}
      />
    );
  }
  if (user.role !== 'customer' && user.role !== 'admin') {
    return (
      <Result
        status="403"
        title="无权限访问"
        subTitle="您没有权限访问客户后台"
        extra={<Button type="primary" onClick={() => router.push('/agent/dashboard')}>返回代理商后台</Button>}
      />
    );
  }
  return <CustomerShell>{children}</CustomerShell>;
}
