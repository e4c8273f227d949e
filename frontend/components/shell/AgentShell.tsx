'use client';

// The agent's shell.

import { useState, type ReactNode } from 'react';
import dynamic from 'next/dynamic';
import AppShell from './AppShell';
import { AGENT_SHELL } from './profiles/agent';

const AgentBell = dynamic(() => import('@/components/bells/AgentBell'));
const PasswordChangeDialog = dynamic(() => import('@/components/PasswordChangeDialog'));

/** The agent shell, with the password dialog its menu opens. */
export default function AgentShell({ children }: { children: ReactNode }) {
  const [passwordOpen, setPasswordOpen] = useState(false);
  return (
    <>
      <AppShell profile={AGENT_SHELL} bell={<AgentBell />} onAction={(action) => action === 'password' && setPasswordOpen(true)}>
        {children}
      </AppShell>
      <PasswordChangeDialog open={passwordOpen} onClose={() => setPasswordOpen(false)} />
    </>
  );
}
