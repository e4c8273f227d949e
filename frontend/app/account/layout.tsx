import type { ReactNode } from 'react';
import { AreaShell } from '@/components/shell/AreaLayout';

export default function Layout({ children }: { children: ReactNode }) {
  return <AreaShell area="customer">{children}</AreaShell>;
}
