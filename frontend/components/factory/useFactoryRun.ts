// One content factory run: phases, progress, stop and the result.

import { useCallback, useRef, useState } from 'react';
import type { RunResult } from '@/lib/factory/run';
import type { ContentCategory, FactoryValues } from '@/lib/factory/contentTypes';
import type { HistoryEntry } from '@/lib/factory/history';
import type { ViralGene } from '@/lib/factory/viral';
import type { ComposeFailure, ComposeState } from '@/lib/factory/composeView';
import { toast } from '@/lib/toast';

// The AI engine arrives when a content type is opened, not with the page.
export const loadRun = () => import('@/lib/factory/run');

/** One generation at a time: its progress and status line, its result and the viral analysis it may bring. */
export function useFactoryRun(onHistory: (entry: HistoryEntry) => void) {
  const [busy, setBusy] = useState(false);
  const [progress, setProgress] = useState(0);
  const [status, setStatus] = useState('');
  const [result, setResult] = useState<RunResult | null>(null);
  const [viral, setViral] = useState<ViralGene | null>(null);
  const [compose, setCompose] = useState<ComposeState | null>(null);
  const [composeError, setComposeError] = useState<ComposeFailure | null>(null);
  const [startedAt, setStartedAt] = useState(0);
  const running = useRef(false);
  const stopper = useRef<(() => void) | null>(null);

  const start = (category: ContentCategory, values: () => FactoryValues) => {
    if (running.current) return;
    running.current = true;
    const all = values();
    void (async () => {
      let engine: Awaited<ReturnType<typeof loadRun>>;
      try {
        engine = await loadRun();
      } catch {
        toast.error('创作组件加载失败，请刷新页面后重试');
        return;
      }
      await engine.startGeneration(category, all, {
        busy: (on) => {
          running.current = on;
          if (on) setStartedAt(Date.now());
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
        compose: setCompose,
        composeError: setComposeError,
        stopper: (stop) => {
          stopper.current = stop;
        },
      });
    })().finally(() => {
      running.current = false;
    });
  };

  const reset = useCallback((next: RunResult | null = null) => {
    setResult(next);
    setViral(null);
    setComposeError(null);
  }, []);

  /** Marks the shown result as saved in the content centre. */
  const markSaved = useCallback(() => setResult((r) => (r ? { ...r, saved: true } : r)), []);

  /** Stops the run in progress (its composition first, when one runs). */
  const stop = useCallback(() => stopper.current?.(), []);

  return { busy, progress, status, startedAt, result, viral, compose, composeError, start, reset, stop, markSaved };
}
