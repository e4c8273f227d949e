import { useCallback, useEffect, useState } from 'react';
import { normaliseStatistics, ZERO_STATISTICS } from '@/lib/agent/rules';
import { agentApi, type AgentStatistics } from '@/lib/endpoints/agent';

/** The agent's figures without a period; a failed load shows zeros. */
export function useAgentStatistics(): { stats: AgentStatistics; reload: () => void } {
  const [stats, setStats] = useState<AgentStatistics>(ZERO_STATISTICS);
  const [nonce, setNonce] = useState(0);
  useEffect(() => {
    let alive = true;
    agentApi
      .statistics()
      .then((s) => alive && setStats(normaliseStatistics(s)))
      .catch((e: unknown) => {
        console.error('获取统计数据失败', e);
        if (alive) setStats(ZERO_STATISTICS);
      });
    return () => {
      alive = false;
    };
  }, [nonce]);
  const reload = useCallback(() => setNonce((n) => n + 1), []);
  return { stats, reload };
}
