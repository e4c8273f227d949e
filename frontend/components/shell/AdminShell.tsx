'use client';

// The administrator's shell.

import type { ReactNode } from 'react';
import dynamic from 'next/dynamic';
import AppShell from './AppShell';
import { ADMIN_SHELL } from './profiles/admin';

const AdminBell = dynamic(() => import('@/components/bells/AdminBell'));

/** The administrator shell. */
export default function AdminShell({ children }: { children: ReactNode }) {
  return (
    <AppShell profile={ADMIN_SHELL} bell={<AdminBell />}>
      {children}
    </AppShell>
  );
}
