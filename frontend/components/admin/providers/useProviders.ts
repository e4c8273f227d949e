// The provider registry page's state.

import { useCallback, useEffect, useState } from 'react';
import { PROVIDER_TYPES, type ProviderType } from '@/lib/admin/system';
import { providersApi, type AiProvider, type ProviderCategory } from '@/lib/endpoints/adminSystem';
import { errorText } from '@/lib/errors';
import { toast } from '@/lib/toast';

/** The provider registry as the page holds it: rows, categories and type labels. */
export function useProviders() {
  const [rows, setRows] = useState<AiProvider[]>([]);
  const [categories, setCategories] = useState<ProviderCategory[]>([]);
  const [types, setTypes] = useState<readonly ProviderType[]>(PROVIDER_TYPES);
  const [loading, setLoading] = useState(true);
  // The list could not be read: the page says so instead of an empty table.
  const [failed, setFailed] = useState(false);
  const [nonce, setNonce] = useState(0);

  useEffect(() => {
    let alive = true;
    setLoading(true);
    providersApi
      .list()
      .then((list) => {
        if (!alive) return;
        setRows(list);
        setFailed(false);
      })
      .catch((e) => {
        if (!alive) return;
        setFailed(true);
        toast.error(errorText(e, '获取服务商失败'));
      })
      .finally(() => alive && setLoading(false));
    return () => {
      alive = false;
    };
  }, [nonce]);

  // Categories and labels change rarely: asked once; a platform without a type list keeps the built-in one.
  useEffect(() => {
    providersApi.categories().then(setCategories).catch(() => undefined);
    providersApi
      .types()
      .then((served) => served.length > 0 && setTypes(served))
      .catch(() => undefined);
  }, []);

  const reload = useCallback(() => setNonce((n) => n + 1), []);
  return { rows, setRows, categories, types, loading, failed, reload };
}
