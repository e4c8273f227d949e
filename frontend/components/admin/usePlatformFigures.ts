// The platform figures the administrator's dashboard and lists share.

import { useCallback, useEffect, useState } from 'react';
import { normaliseFigures, ZERO_FIGURES } from '@/lib/admin/rules';
import { adminApi, type PlatformFigures } from '@/lib/endpoints/admin';

/** The platform figures; `failed` says a load failed (the figures are then not shown). Shared by the dashboard and the list pages' figure rows. */
export function usePlatformFigures(): { figures: PlatformFigures; loading: boolean; failed: boolean; reload: () => void } {
  const [figures, setFigures] = useState<PlatformFigures>(ZERO_FIGURES);
  const [loading, setLoading] = useState(true);
  const [failed, setFailed] = useState(false);
  const [nonce, setNonce] = useState(0);
  useEffect(() => {
    let alive = true;
    setLoading(true);
    adminApi
      .figures()
      .then((f) => {
        if (!alive) return;
        setFigures(normaliseFigures(f));
        setFailed(false);
      })
      .catch((e: unknown) => {
        console.error('获取统计数据失败', e);
        if (alive) setFailed(true);
      })
      .finally(() => alive && setLoading(false));
    return () => {
      alive = false;
    };
  }, [nonce]);
  const reload = useCallback(() => setNonce((n) => n + 1), []);
  return { figures, loading, failed, reload };
}
