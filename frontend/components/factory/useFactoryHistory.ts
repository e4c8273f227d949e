// The content factory's history, loaded with the AI engine.

import { useEffect, useState } from 'react';
import {
  addHistoryEntry,
  loadHistory,
  loadPending,
  mergeHistory,
  removeHistoryEntry,
  resyncedMessage,
  retryPending,
  saveHistory,
  savePending,
  type HistoryEntry,
} from '@/lib/factory/history';
import { featureOffText } from '@/lib/featureGate';
import { toast } from '@/lib/toast';

// The platform calls bring the AI engine along; the page's first view does not need it.
const calls = () => import('@/lib/factory/calls');

/** The factory's history: the local copy at once, merged with the platform's, then saves left pending retried. */
export function useFactoryHistory() {
  const [history, setHistory] = useState<HistoryEntry[]>([]);
  // The gate's text while the customer's factory is switched off.
  const [off, setOff] = useState<string | null>(null);

  useEffect(() => {
    let live = true;
    setHistory(loadHistory());
    void (async () => {
      try {
        const merged = mergeHistory(loadHistory(), await (await calls()).fetchServerHistory());
        saveHistory(merged);
        if (live) setHistory(merged);
      } catch (e) {
        // The local copy stands when the platform's cannot be read, unless the factory is off.
        const gate = featureOffText(e);
        if (gate) {
          if (live) setOff(gate);
          return;
        }
      }
      const pending = loadPending();
      if (!pending.length) return;
      const { saveMaterial } = await calls();
      const { posted, remaining } = await retryPending(pending, saveMaterial);
      if (posted > 0) {
        savePending(remaining);
        toast.success(resyncedMessage(posted));
      }
    })();
    return () => {
      live = false;
    };
  }, []);

  return {
    off,
    history,
    add: (entry: HistoryEntry) => setHistory(addHistoryEntry(entry, async (e) => (await calls()).postHistory(e), setHistory)),
    remove: (entry: HistoryEntry) => setHistory(removeHistoryEntry(entry.id, async (id) => (await calls()).deleteServerHistory(id))),
  };
}
