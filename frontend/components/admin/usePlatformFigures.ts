import { useCallback, useEffect, useState } from 'react';
import { normaliseFigures, ZERO_FIGURES } from '@/lib/admin/rules';
import { adminApi, type PlatformFigures } from '@/lib/endpoints/admin';

/** The platform figures; a failed load shows zeros. Shared by the dashboard and the list pages' figure rows. */
export function usePlatformFigures(): { figures: PlatformFigures; loading: boolean; reload: () => void } {
  const [figures, setFigures] = useState<PlatformFigures>(ZERO_FIGURES);
  const [loading, setLoading] = useState(true);
  const [nonce, setNonce] = useState(0);
  useEffect(() => {
    let alive = true;
    setLoading(true);
    adminApi
      .figures()
      .then((f) => alive && setFigures(normaliseFigures(f)))
      .catch((e: unknown) => {
        console.error('获取统计数据失败', e);
        if (alive) setFigures(ZERO_FIGURES);
      })
      .finally(() => alive && setLoading(false));
    return () => {
      alive = false;
    };
  }, [nonce]);
  const reload = useCallback(() => setNonce((n) => n + 1), []);
  return { figures, loading, reload };
}
