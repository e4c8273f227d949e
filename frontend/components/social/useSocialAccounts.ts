'use client';

// The bound accounts and their statistics.

import { useCallback, useEffect, useState } from 'react';
import type { Id } from '@/lib/endpoints/page';
import { socialAccountsApi, type SocialAccount, type SocialStats } from '@/lib/endpoints/socialAccounts';
import { errorText } from '@/lib/errors';
import { toast } from '@/lib/toast';

const NO_STATS: SocialStats = { active: 0, total: 0, expired: 0, disabled: 0 };

/**
 * The user's bound accounts on the given platforms, the account statistics, and the platforms
 * the local demonstration platform serves (marked on the cards before any account is bound).
 */
export function useSocialAccounts(userId: Id | undefined, platforms: readonly string[]) {
  const [accounts, setAccounts] = useState<SocialAccount[]>([]);
  const [stats, setStats] = useState<SocialStats>(NO_STATS);
  const [demoServed, setDemoServed] = useState<string[]>([]);
  const [loading, setLoading] = useState(true);
  // Until the list has come once the cards cannot tell a bound platform from an unbound one.
  const [known, setKnown] = useState(false);
  const [failed, setFailed] = useState(false);
  const key = platforms.join(',');

  const reload = useCallback(async () => {
    if (userId === undefined) return;
    setLoading(true);
    const shown = key.split(',');
    const [list, figures, served] = await Promise.allSettled([
      socialAccountsApi.list(userId),
      socialAccountsApi.stats(userId),
      socialAccountsApi.platforms(),
    ]);
    if (list.status === 'fulfilled') {
      setAccounts(list.value.filter((a) => shown.includes(a.platform)));
      setKnown(true);
    } else toast.error(errorText(list.reason, '加载账号失败'));
    setFailed(list.status === 'rejected');
    if (figures.status === 'fulfilled') setStats({ ...NO_STATS, ...figures.value });
    else if (list.status === 'fulfilled') toast.error(errorText(figures.reason, '加载失败'));
    // Only a mark: without the list the accounts' own marks still show.
    if (served.status === 'fulfilled') setDemoServed(served.value.filter((p) => p.isDemo).map((p) => p.platform));
    setLoading(false);
  }, [userId, key]);

  useEffect(() => {
    void reload();
  }, [reload]);

  return { accounts, stats, demoServed, loading, known, failed, reload };
}
