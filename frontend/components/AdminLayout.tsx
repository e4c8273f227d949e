'use client';

import type { ReactNode } from 'react';
import { useAuth } from './AuthProvider';
import AdminBell from './AdminBell';
import FullPageSpinner from './FullPageSpinner';
import Refusal from './Refusal';
import AppShell from './shell/AppShell';
import { ADMIN_SHELL } from './shell/profiles/admin';

/** The administrator area: only administrators pass; others see a refusal with a way back. */
export default function AdminLayout({ children }: { children: ReactNode }) {
  const { user, loading } = useAuth();

  if (loading) return <FullPageSpinner />;
  if (!user || user.role !== 'admin') {
    return (
      <Refusal
        title="无权限访问"
        subTitle="您没有权限访问管理员后台，请使用管理员账号登录或切换到正确的角色。"
        action="返回登录"
        to="/login"
      />
    );
  }
  return (
    <AppShell profile={ADMIN_SHELL} bell={<AdminBell ready={!!user} />}>
      {children}
    </AppShell>
  );
}
