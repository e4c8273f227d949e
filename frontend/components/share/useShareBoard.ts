'use client';

// The share board's figures for a period.

import { useCallback, useEffect, useRef, useState } from 'react';
import { shareApi, type SharePeriod } from '@/lib/endpoints/share';
import { featureOffText } from '@/lib/featureGate';
import { boardView, type BoardView } from '@/lib/share/rules';

/** The board's figures for the chosen period: asked on open, on a period change and on "刷新". */
export function useShareBoard() {
  const [period, setPeriod] = useState<SharePeriod>('week');
  const [figures, setFigures] = useState<BoardView | null>(null);
  const [loading, setLoading] = useState(true);
  /** The gate's text while the customer's sharing feature is switched off. */
  const [off, setOff] = useState<string | null>(null);
  const [nonce, setNonce] = useState(0);
  const latest = useRef(0);

  useEffect(() => {
    const id = ++latest.current;
    setLoading(true);
    shareApi
      .dashboard(period)
      .then((answer) => {
        if (id === latest.current) {
          setFigures(boardView(answer));
          setOff(null);
        }
      })
      .catch((e: unknown) => {
        // A failed request leaves no figures to show.
        if (id === latest.current) {
          setFigures(null);
          setOff(featureOffText(e));
        }
      })
      .finally(() => {
        if (id === latest.current) setLoading(false);
      });
  }, [period, nonce]);

  const refresh = useCallback(() => setNonce((n) => n + 1), []);
  return { period, setPeriod, figures, loading, off, refresh };
}
