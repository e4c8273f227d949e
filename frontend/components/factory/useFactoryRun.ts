import { useCallback, useRef, useState } from 'react';
import { startGeneration, type RunResult } from '@/lib/factory/run';
import type { ContentCategory, FactoryValues } from '@/lib/factory/contentTypes';
import type { HistoryEntry } from '@/lib/factory/history';
import type { ViralGene } from '@/lib/factory/viral';
import { toast } from '@/lib/toast';

/** One generation at a time: its progress and status line, its result and the viral analysis it may bring. */
export function useFactoryRun(onHistory: (entry: HistoryEntry) => void) {
  const [busy, setBusy] = useState(false);
  const [progress, setProgress] = useState(0);
  const [status, setStatus] = useState('');
  const [result, setResult] = useState<RunResult | null>(null);
  const [viral, setViral] = useState<ViralGene | null>(null);
  const running = useRef(false);

  const start = (category: ContentCategory, values: () => FactoryValues) => {
    if (running.current) return;
    running.current = true;
    void startGeneration(category, values(), {
      busy: (on) => {
        running.current = on;
        setBusy(on);
      },
      status: setStatus,
      progress: setProgress,
      warning: (t) => toast.warning(t),
      error: (t) => toast.error(t),
      success: (t) => toast.success(t),
      viral: setViral,
      result: setResult,
      history: onHistory,
    }).finally(() => {
      running.current = false;
    });
  };

  const reset = useCallback((next: RunResult | null = null) => {
    setResult(next);
    setViral(null);
  }, []);

  return { busy, progress, status, result, viral, start, reset };
}
