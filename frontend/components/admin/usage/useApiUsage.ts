// The AI usage page's figures and their states.

import { useCallback, useEffect, useState } from 'react';
import { providersApi, type ApiUsage } from '@/lib/endpoints/adminSystem';
import { toast } from '@/lib/toast';

export type UsageState =
  | { kind: 'loading' }
  | { kind: 'ready'; usage: ApiUsage }
  /** The platform answered without figures. */
  | { kind: 'empty' }
  | { kind: 'failed'; text: string };

export function useApiUsage() {
  const [state, setState] = useState<UsageState>({ kind: 'loading' });
  const [nonce, setNonce] = useState(0);
  useEffect(() => {
    let alive = true;
    setState({ kind: 'loading' });
    providersApi
      .usage()
      .then((usage) => {
        if (!alive) return;
        setState(usage && usage.usage && usage.stats ? { kind: 'ready', usage } : { kind: 'empty' });
      })
      .catch((e: unknown) => {
        console.error('获取API统计数据失败', e);
        const text = (e instanceof Error && e.message) || '获取统计数据失败，请稍后重试';
        toast.error(text);
        if (alive) setState({ kind: 'failed', text });
      });
    return () => {
      alive = false;
    };
  }, [nonce]);
  return { state, reload: useCallback(() => setNonce((n) => n + 1), []) };
}
