import type { ReactNode } from 'react';
import AreaLayout from '@/components/shell/AreaLayout';
import CustomerShell from '@/components/shell/CustomerShell';

export default function Layout({ children }: { children: ReactNode }) {
  return (
    <AreaLayout area="customer">
      <CustomerShell>{children}</CustomerShell>
    </AreaLayout>
  );
}
