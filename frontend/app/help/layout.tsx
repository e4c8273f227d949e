import type { ReactNode } from 'react';
import CustomerShell from '@/components/shell/CustomerShell';

export default function Layout({ children }: { children: ReactNode }) {
  return <CustomerShell>{children}</CustomerShell>;
}
