'use client';

// Asking before sign-out, with the dialog loaded on first use.

import dynamic from 'next/dynamic';
import { useCallback, useState } from 'react';

// The confirmation and the dialog code behind it load the first time it is asked for.
const SignOutConfirm = dynamic(() => import('./SignOutConfirm'), { ssr: false });

/** The shells' sign-out confirmation; render the returned holder once. */
export function useSignOutConfirm() {
  const [asked, setAsked] = useState(0);
  const confirm = useCallback(() => setAsked((n) => n + 1), []);
  return { confirmSignOut: confirm, signOutHolder: asked > 0 ? <SignOutConfirm asked={asked} /> : null };
}
