// AI usage over the agent's customers.

import { useCallback, useEffect, useState } from 'react';
import { agentApi, type AgentUsage } from '@/lib/endpoints/agent';

export const ZERO_USAGE: AgentUsage = {
  totalTokens: 0,
  totalCalls: 0,
  imageGenCount: 0,
  videoGenCount: 0,
  textGenCount: 0,
  voiceGenCount: 0,
  monthlyTrend: [],
  topCustomers: [],
};

const num = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);

/** Usage over all the agent's customers; `failed` says the last load failed. The trend is newest first. */
export function useAgentUsage() {
  const [usage, setUsage] = useState<AgentUsage>(ZERO_USAGE);
  const [loading, setLoading] = useState(true);
  const [failed, setFailed] = useState(false);
  const [nonce, setNonce] = useState(0);
  useEffect(() => {
    let alive = true;
    setLoading(true);
    agentApi
      .usage()
      .then((u) => {
        if (!alive) return;
        setUsage({
          totalTokens: num(u?.totalTokens),
          totalCalls: num(u?.totalCalls),
          imageGenCount: num(u?.imageGenCount),
          videoGenCount: num(u?.videoGenCount),
          textGenCount: num(u?.textGenCount),
          voiceGenCount: num(u?.voiceGenCount),
          monthlyTrend: Array.isArray(u?.monthlyTrend) ? [...u.monthlyTrend].reverse() : [],
          topCustomers: Array.isArray(u?.topCustomers) ? u.topCustomers.slice(0, 5) : [],
        });
        setFailed(false);
      })
      .catch(() => alive && setFailed(true))
      .finally(() => alive && setLoading(false));
    return () => {
      alive = false;
    };
  }, [nonce]);
  const reload = useCallback(() => setNonce((n) => n + 1), []);
  return { usage, loading, failed, reload };
}
