'use client';

// How many job-platform accounts are authorised.

import { useEffect, useState } from 'react';
import { useAuth } from '@/components/AuthProvider';
import { socialAccountsApi } from '@/lib/endpoints/socialAccounts';
import { JOB_PLATFORMS } from '@/lib/recruitment/rules';

/** How many job-platform accounts the user has authorised; null until known (or when they cannot be read). */
export function useJobPlatformAccounts(): number | null {
  const userId = useAuth().user?.id;
  const [count, setCount] = useState<number | null>(null);
  useEffect(() => {
    if (userId === undefined || userId === null) return;
    let alive = true;
    const platforms = JOB_PLATFORMS.map((p) => p.value);
    socialAccountsApi
      .list(userId)
      .then((list) => {
        if (alive) setCount(list.filter((a) => platforms.includes(a.platform) && a.status === 'active').length);
      })
      .catch(() => undefined);
    return () => {
      alive = false;
    };
  }, [userId]);
  return count;
}
