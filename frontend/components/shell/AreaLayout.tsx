'use client';

// An area's layout: its guard, its refusal and its shell.

import { useEffect, type ReactNode } from 'react';
import dynamic from 'next/dynamic';
import { useRouter } from 'next/navigation';
import { useAuth } from '@/components/AuthProvider';
import FullPageSpinner from '@/components/FullPageSpinner';
import { areaAccess, type Area } from '@/lib/shell/access';
import { toast } from '@/lib/toast';

// Only a visitor who may not enter sees the refusal; it loads for them alone.
const Refusal = dynamic(() => import('@/components/Refusal'), { ssr: false });

/**
 * An area's door: who may enter, and what the others see. The area's shell comes in as
 * children (`CustomerShell`, `AgentShell`, `AdminShell`), so each area's bundle carries its own only.
 */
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
  return <>{children}</>;
}
