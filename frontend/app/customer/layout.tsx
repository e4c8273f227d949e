import type { ReactNode } from 'react';
import AreaLayout from '@/components/shell/AreaLayout';

export default function Layout({ children }: { children: ReactNode }) {
  return <AreaLayout area="customer">{children}</AreaLayout>;
}
