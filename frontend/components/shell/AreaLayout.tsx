'use client';

import { useEffect, useState, type ReactNode } from 'react';
import dynamic from 'next/dynamic';
import { useRouter } from 'next/navigation';
import { useAuth } from '@/components/AuthProvider';
import FullPageSpinner from '@/components/FullPageSpinner';
import Refusal from '@/components/Refusal';
import { bellsApi } from '@/lib/endpoints/bells';
import { areaAccess, type Area } from '@/lib/shell/access';
import { toast } from '@/lib/toast';
import AppShell from './AppShell';
import { ADMIN_SHELL } from './profiles/admin';
import { AGENT_SHELL } from './profiles/agent';
import { CUSTOMER_SHELL } from './profiles/customer';

// Each area's bell (and the agent's password dialog) loads with that area only.
const AdminBell = dynamic(() => import('@/components/bells/AdminBell'));
const AgentBell = dynamic(() => import('@/components/bells/AgentBell'));
const CustomerBell = dynamic(() => import('@/components/bells/CustomerBell'));
const PasswordChangeDialog = dynamic(() => import('@/components/PasswordChangeDialog'));

/** Codes of the features the signed-in user has opened; null until known. */
function useEnabledFeatures(active: boolean): Set<string> | null {
  const userId = useAuth().user?.id;
  const [features, setFeatures] = useState<Set<string> | null>(null);
  useEffect(() => {
    if (!active || userId === undefined || userId === null) return;
    let alive = true;
    bellsApi
      .enabledFeatures(userId)
      .then((codes) => {
        if (alive && codes) setFeatures(codes);
      })
      .catch(() => undefined);
    return () => {
      alive = false;
    };
  }, [active, userId]);
  return features;
}

/** An area's shell without its door: the customer shell also frames public pages (help, account). */
export function AreaShell({ area, children }: { area: Area; children: ReactNode }) {
  const features = useEnabledFeatures(area === 'customer');
  const [passwordOpen, setPasswordOpen] = useState(false);

  if (area === 'customer') {
    return (
      <AppShell profile={CUSTOMER_SHELL} bell={<CustomerBell />} enabledFeatures={features}>
        {children}
      </AppShell>
    );
  }
  if (area === 'admin') {
    return (
      <AppShell profile={ADMIN_SHELL} bell={<AdminBell />}>
        {children}
      </AppShell>
    );
  }
  return (
    <>
      <AppShell profile={AGENT_SHELL} bell={<AgentBell />} onAction={(action) => action === 'password' && setPasswordOpen(true)}>
        {children}
      </AppShell>
      <PasswordChangeDialog open={passwordOpen} onClose={() => setPasswordOpen(false)} />
    </>
  );
}

/** An area's layout: its door (who may enter, and what the others see), then its shell. */
export default function AreaLayout({ area, children }: { area: Area; children: ReactNode }) {
  const { user, loading } = useAuth();
  const router = useRouter();
  const access = areaAccess(area, loading, user?.role);
  const redirectTo = access.kind === 'redirect' ? access.to : null;
  const redirectToast = access.kind === 'redirect' ? access.toast : undefined;

  useEffect(() => {
    if (!redirectTo) return;
    if (redirectToast) toast.error(redirectToast);
    router.replace(redirectTo);
  }, [redirectTo, redirectToast, user, router]);

  if (access.kind === 'refuse') return <Refusal {...access.refusal} />;
  if (access.kind !== 'pass') return <FullPageSpinner />;
  return <AreaShell area={area}>{children}</AreaShell>;
}
