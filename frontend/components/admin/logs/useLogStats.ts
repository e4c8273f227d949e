// The operation log's figures over the last week.

import { useCallback, useEffect, useState } from 'react';
import { logsApi, type LogStats } from '@/lib/endpoints/adminSystem';

/** The log's figures over the last 7 days; `failed` says they could not be read. */
export function useLogStats() {
  const [stats, setStats] = useState<LogStats>({ totalLogs: 0, todayLogs: 0 });
  const [failed, setFailed] = useState(false);
  const [nonce, setNonce] = useState(0);
  useEffect(() => {
    let alive = true;
    logsApi
      .stats()
      .then((s) => {
        if (!alive) return;
        if (s) setStats({ totalLogs: Number(s.totalLogs) || 0, todayLogs: Number(s.todayLogs) || 0 });
        setFailed(false);
      })
      .catch((e) => {
        console.error('获取日志统计失败', e);
        if (alive) setFailed(true);
      });
    return () => {
      alive = false;
    };
  }, [nonce]);
  return { stats, failed, reload: useCallback(() => setNonce((n) => n + 1), []) };
}
