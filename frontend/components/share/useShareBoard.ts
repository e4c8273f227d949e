'use client';

import { useCallback, useEffect, useRef, useState } from 'react';
import { shareApi, type SharePeriod } from '@/lib/endpoints/share';
import { boardView, type BoardView } from '@/lib/share/rules';

/** The board's figures for the chosen period: asked on open, on a period change and on "刷新". */
export function useShareBoard() {
  const [period, setPeriod] = useState<SharePeriod>('week');
  const [figures, setFigures] = useState<BoardView | null>(null);
  const [loading, setLoading] = useState(true);
  const [nonce, setNonce] = useState(0);
  const latest = useRef(0);

  useEffect(() => {
    const id = ++latest.current;
    setLoading(true);
    shareApi
      .dashboard(period)
      .then((answer) => {
        if (id === latest.current) setFigures(boardView(answer));
      })
      .catch(() => {
        // A failed request leaves no figures to show.
        if (id === latest.current) setFigures(null);
      })
      .finally(() => {
        if (id === latest.current) setLoading(false);
      });
  }, [period, nonce]);

  const refresh = useCallback(() => setNonce((n) => n + 1), []);
  return { period, setPeriod, figures, loading, refresh };
}
