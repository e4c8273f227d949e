'use client';

import { useEffect, useState, type ReactNode } from 'react';
import { useRouter } from 'next/navigation';
import { useAuth } from './AuthProvider';
import AgentTicketBell from './AgentTicketBell';
import FullPageSpinner from './FullPageSpinner';
import PasswordChangeDialog from './PasswordChangeDialog';
import AppShell from './shell/AppShell';
import { AGENT_SHELL } from './shell/profiles/agent';
import { toast } from '@/lib/toast';

/** The agent area: agents and administrators pass; anyone else is sent away. */
export default function AgentLayout({ children }: { children: ReactNode }) {
  const { user, loading } = useAuth();
  const router = useRouter();
  const [passwordOpen, setPasswordOpen] = useState(false);

  const allowed = !!user && (user.role === 'agent' || user.role === 'admin');
  useEffect(() => {
    if (loading) return;
    if (!user) router.replace('/login');
    else if (user.role !== 'agent' && user.role !== 'admin') {
      toast.error('您没有权限访问代理商后台');
      router.replace('/');
    }
  }, [loading, user, router]);

  if (loading || !user || !allowed) return <FullPageSpinner />;
  return (
    <>
      <AppShell
        profile={AGENT_SHELL}
        bell={<AgentTicketBell agentId={user.id} />}
        onAction={(action) => action === 'password' && setPasswordOpen(true)}
      >
        {children}
      </AppShell>
      <PasswordChangeDialog open={passwordOpen} onClose={() => setPasswordOpen(false)} />
    </>
  );
}
