// The agent workbench's data, loaded together for a period.

import { useCallback, useEffect, useState } from 'react';
import { normaliseStatistics, ZERO_STATISTICS } from '@/lib/agent/rules';
import { agentApi, type AgentStatistics, type BusinessLine, type Period } from '@/lib/endpoints/agent';
import { agentCustomersApi, type AgentCustomer } from '@/lib/endpoints/agentCustomers';
import { rowsOf } from '@/lib/lists';

export interface Workbench {
  period: Period;
  setPeriod: (p: Period) => void;
  stats: AgentStatistics;
  recent: AgentCustomer[];
  lines: BusinessLine[];
  loading: boolean;
  /** The parts whose last load failed: each page part says so instead of showing zeros. */
  failed: { stats: boolean; recent: boolean; lines: boolean };
  reload: () => void;
}

const NONE_FAILED = { stats: false, recent: false, lines: false };

/** Statistics, the five newest customers and the business lines, loaded together for a period. */
export function useWorkbench(): Workbench {
  const [period, setPeriod] = useState<Period>('all');
  const [stats, setStats] = useState<AgentStatistics>(ZERO_STATISTICS);
  const [recent, setRecent] = useState<AgentCustomer[]>([]);
  const [lines, setLines] = useState<BusinessLine[]>([]);
  const [loading, setLoading] = useState(true);
  const [failed, setFailed] = useState(NONE_FAILED);
  const [nonce, setNonce] = useState(0);

  useEffect(() => {
    let alive = true;
    setLoading(true);
    const statistics = agentApi.statistics(period === 'all' ? undefined : period).then(normaliseStatistics, (e: unknown) => {
      console.error('获取统计数据失败', e);
      return null;
    });
    const customers = agentCustomersApi.list({ page: 1, pageSize: 5 }).then(
      (answer) => rowsOf(answer).rows.slice(0, 5),
      (e: unknown) => {
        console.error('获取最近客户失败', e);
        return null;
      },
    );
    const businessLines = agentApi.businessLines().catch((e: unknown) => {
      console.error('获取业务线数据失败', e);
      return null;
    });
    void Promise.all([statistics, customers, businessLines]).then(([s, c, l]) => {
      if (!alive) return;
      setStats(s ?? ZERO_STATISTICS);
      setRecent(c ?? ([] as AgentCustomer[]));
      setLines(l ?? ([] as BusinessLine[]));
      setFailed({ stats: s === null, recent: c === null, lines: l === null });
      setLoading(false);
    });
    return () => {
      alive = false;
    };
  }, [period, nonce]);

  const reload = useCallback(() => setNonce((n) => n + 1), []);
  return { period, setPeriod, stats, recent, lines, loading, failed, reload };
}
