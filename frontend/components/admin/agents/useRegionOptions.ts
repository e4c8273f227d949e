// The region tree for the agent dialog, loaded when first needed.

import { useEffect, useState } from 'react';
import { regionTree, type AreaData, type RegionOption } from '@/lib/admin/rules';

let cached: RegionOption[] | null = null;

/** The province → city → district options, fetched with the first dialog that needs them (the data is large). */
export function useRegionOptions(): RegionOption[] | null {
  const [options, setOptions] = useState<RegionOption[] | null>(cached);
  useEffect(() => {
    if (cached) return;
    let alive = true;
    import('china-area-data/data.json')
      .then((m) => {
        cached = regionTree((m.default ?? m) as unknown as AreaData);
        if (alive) setOptions(cached);
      })
      .catch(() => alive && setOptions([]));
    return () => {
      alive = false;
    };
  }, []);
  return options;
}
