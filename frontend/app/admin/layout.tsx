import type { ReactNode } from 'react';
import AreaLayout from '@/components/shell/AreaLayout';
import AdminShell from '@/components/shell/AdminShell';

export default function Layout({ children }: { children: ReactNode }) {
  return (
    <AreaLayout area="admin">
      <AdminShell>{children}</AdminShell>
    </AreaLayout>
  );
}
