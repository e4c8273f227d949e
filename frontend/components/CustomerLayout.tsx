'use client';

import type { ReactNode } from 'react';
import { useAuth } from './AuthProvider';
import CustomerShell from './CustomerShell';
import FullPageSpinner from './FullPageSpinner';
import Refusal from './Refusal';

/** The customer area: customers and administrators pass. */
export default function CustomerLayout({ children }: { children: ReactNode }) {
  const { user, loading } = useAuth();

  if (loading) return <FullPageSpinner />;
  if (!user) return <Refusal title="请先登录" subTitle="请登录后再访问此页面" action="返回登录" to="/login" />;
  if (user.role !== 'customer' && user.role !== 'admin') {
    return <Refusal title="无权限访问" subTitle="您没有权限访问客户后台" action="返回代理商后台" to="/agent/dashboard" />;
  }
  return <CustomerShell>{children}</CustomerShell>;
}
