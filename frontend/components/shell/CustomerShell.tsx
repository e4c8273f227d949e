'use client';

// The customer's shell with the menu of their opened features.

import { useEffect, useState, type ReactNode } from 'react';
import dynamic from 'next/dynamic';
import { useAuth } from '@/components/AuthProvider';
import { bellsApi } from '@/lib/endpoints/bells';
import AccountMenu from './AccountMenu';
import AppShell from './AppShell';
import { CUSTOMER_SHELL } from './profiles/customer';

const CustomerBell = dynamic(() => import('@/components/bells/CustomerBell'));

/** Codes of the features the signed-in user has opened; null until known. */
function useEnabledFeatures(): Set<string> | null {
  const userId = useAuth().user?.id;
  const [features, setFeatures] = useState<Set<string> | null>(null);
  useEffect(() => {
    if (userId === undefined || userId === null) return;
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
  }, [userId]);
  return features;
}

/** The customer shell; it also frames public pages (help, account) without the area's door. */
export default function CustomerShell({ children }: { children: ReactNode }) {
  const features = useEnabledFeatures();
  return (
    <AppShell
      profile={CUSTOMER_SHELL}
      bell={
        <span style={{ display: 'inline-flex', alignItems: 'center', gap: 8 }}>
          <CustomerBell />
          <AccountMenu />
        </span>
      }
      enabledFeatures={features}
    >
      {children}
    </AppShell>
  );
}
