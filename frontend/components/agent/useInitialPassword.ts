// The platform's initial password for the account dialogs.

import { useEffect, useState } from 'react';
import { initialPasswordApi } from '@/lib/endpoints/auth';

/** The platform's initial password (a server setting); null until it is known. */
export function useInitialPassword(): string | null {
  const [value, setValue] = useState<string | null>(null);
  useEffect(() => {
    let alive = true;
    initialPasswordApi
      .get()
      .then((answer) => {
        if (alive && typeof answer?.initialPassword === 'string') setValue(answer.initialPassword);
      })
      .catch(() => undefined);
    return () => {
      alive = false;
    };
  }, []);
  return value;
}
