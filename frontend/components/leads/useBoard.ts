'use client';

// The lead board's figures for a period.

import { useCallback, useEffect, useRef, useState } from 'react';
import { acquisitionApi, type Board, type Period } from '@/lib/endpoints/acquisition';

/** The board's figures for the chosen period; a failed load leaves `failed` set. */
export function useBoard() {
  const [period, setPeriod] = useState<Period>('week');
  const [board, setBoard] = useState<Board | null>(null);
  const [loading, setLoading] = useState(true);
  const [failed, setFailed] = useState(false);
  const latest = useRef(0);

  const load = useCallback(async (p: Period) => {
    const id = ++latest.current;
    setLoading(true);
    try {
      const answer = await acquisitionApi.board(p);
      if (id !== latest.current) return;
      setBoard(answer);
      setFailed(false);
    } catch (e) {
      if (id !== latest.current) return;
      console.error('[AcquisitionBoard] 加载看板数据失败:', e);
      setFailed(true);
    } finally {
      if (id === latest.current) setLoading(false);
    }
  }, []);

  useEffect(() => {
    void load(period);
  }, [period, load]);

  return { period, setPeriod, board, loading, failed, refresh: () => void load(period) };
}
