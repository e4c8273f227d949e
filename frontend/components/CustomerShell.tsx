'use client';

import { useEffect, useState, type ReactNode } from 'react';
import { useAuth } from './AuthProvider';
import AnnouncementBell from './AnnouncementBell';
import AppShell from './shell/AppShell';
import { CUSTOMER_SHELL } from './shell/profiles/customer';
import { apiService } from '@/lib/apiService';

interface Feature {
  code: string;
  enabled: boolean;
}

/** The customer shell: its menu marks the features the user has not opened. */
export default function CustomerShell({ children }: { children: ReactNode }) {
  const { user } = useAuth();
  const [features, setFeatures] = useState<Set<string> | null>(null);

  const userId = user?.id;
  useEffect(() => {
    if (userId === undefined || userId === null) return;
    let alive = true;
    apiService
      .get<Feature[] | { list?: Feature[] }>('/features', { params: { userId } })
      .then((data) => {
        const list = Array.isArray(data) ? data : data?.list;
        if (alive && Array.isArray(list)) setFeatures(new Set(list.filter((f) => f.enabled === true).map((f) => f.code)));
      })
      .catch(() => undefined);
    return () => {
      alive = false;
    };
  }, [userId]);

  return (
    <AppShell profile={CUSTOMER_SHELL} bell={<AnnouncementBell />} enabledFeatures={features}>
      {children}
    </AppShell>
  );
}
