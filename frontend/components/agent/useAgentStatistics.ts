// The agent's figures without a period.

import { useCallback, useEffect, useState } from 'react';
import { normaliseStatistics, ZERO_STATISTICS } from '@/lib/agent/rules';
import { agentApi, type AgentStatistics } from '@/lib/endpoints/agent';

/** The agent's figures without a period; `failed` says the last load failed. */
export function useAgentStatistics(): { stats: AgentStatistics; failed: boolean; reload: () => void } {
  const [stats, setStats] = useState<AgentStatistics>(ZERO_STATISTICS);
  const [failed, setFailed] = useState(false);
  const [nonce, setNonce] = useState(0);
  useEffect(() => {
    let alive = true;
    agentApi
      .statistics()
      .then((s) => {
        if (!alive) return;
        setStats(normaliseStatistics(s));
        setFailed(false);
      })
      .catch((e: unknown) => {
        console.error('获取统计数据失败', e);
        if (alive) setFailed(true);
      });
    return () => {
      alive = false;
    };
  }, [nonce]);
  const reload = useCallback(() => setNonce((n) => n + 1), []);
  return { stats, failed, reload };
}
