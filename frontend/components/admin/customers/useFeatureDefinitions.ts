// The feature definitions the customer pages colour their tags by.

import { useEffect, useState } from 'react';
import { adminApi, type FeatureDefinition } from '@/lib/endpoints/admin';

/** The feature definition list, whose order gives the tags their colours; empty until loaded. */
export function useFeatureDefinitions(): FeatureDefinition[] {
  const [defs, setDefs] = useState<FeatureDefinition[]>([]);
  useEffect(() => {
    let alive = true;
    adminApi
      .featureDefinitions()
      .then((list) => alive && setDefs(Array.isArray(list) ? list : []))
      .catch(() => undefined);
    return () => {
      alive = false;
    };
  }, []);
  return defs;
}
