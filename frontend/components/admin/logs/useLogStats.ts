import { useCallback, useEffect, useState } from 'react';
import { logsApi, type LogStats } from '@/lib/endpoints/adminSystem';

/** The log's figures over the last 7 days; zeros until (or unless) they arrive. */
export function useLogStats() {
  const [stats, setStats] = useState<LogStats>({ totalLogs: 0, todayLogs: 0 });
  const [nonce, setNonce] = useState(0);
  useEffect(() => {
    let alive = true;
    logsApi
      .stats()
      .then((s) => alive && s && setStats({ totalLogs: Number(s.totalLogs) || 0, todayLogs: Number(s.todayLogs) || 0 }))
      .catch((e) => console.error('获取日志统计失败', e));
    return () => {
      alive = false;
    };
  }, [nonce]);
  return { stats, reload: useCallback(() => setNonce((n) => n + 1), []) };
}
