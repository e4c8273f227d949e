// The workbench's figures.

import { useCallback, useEffect, useState } from 'react';
import { dashboardApi } from '@/lib/endpoints/workspace';
import { emptySummary, normaliseSummary, tokenFigures, type CustomerSummary, type TokenFigures } from '@/lib/workspace/dashboard';

/** The workbench's figures: summary and token block, loaded together; either may fail alone. */
export function useDashboard(onMount?: () => void) {
  const [loading, setLoading] = useState(true);
  const [summary, setSummary] = useState<CustomerSummary>(() => emptySummary());
  const [tokens, setTokens] = useState<TokenFigures | null>(null);

  const load = useCallback(async () => {
    setLoading(true);
    const [s, stats, daily] = await Promise.allSettled([dashboardApi.summary(), dashboardApi.tokenStats(), dashboardApi.tokenDaily()]);
    setSummary(normaliseSummary(s.status === 'fulfilled' ? s.value : null));
    setTokens(stats.status === 'fulfilled' ? tokenFigures(stats.value, daily.status === 'fulfilled' ? daily.value : []) : null);
    setLoading(false);
  }, []);

  useEffect(() => {
    onMount?.();
    void load();
    // Runs once: the mount hook starts work that the figures' arrival does not need.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [load]);

  return { loading, summary, tokens, reload: load };
}
