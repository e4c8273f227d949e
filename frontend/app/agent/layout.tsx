import type { ReactNode } from 'react';
import AreaLayout from '@/components/shell/AreaLayout';
import AgentShell from '@/components/shell/AgentShell';

export default function Layout({ children }: { children: ReactNode }) {
  return (
    <AreaLayout area="agent">
      <AgentShell>{children}</AgentShell>
    </AreaLayout>
  );
}
