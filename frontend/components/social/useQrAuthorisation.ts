'use client';

// The QR authorisation flow: start or renew a session, poll its state every 3 s until it
// ends, cancel it. One session is polled at a time; leaving the page stops the poll.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { Id } from '@/lib/endpoints/page';
import type { AuthorisationSession, AuthorisationState } from '@/lib/endpoints/socialAccounts';
import { errorText } from '@/lib/errors';
import { pollOutcome } from '@/lib/leads/rules';
import { toast } from '@/lib/toast';

export const POLL_INTERVAL_MS = 3000;

export interface QrAuthorisationCalls {
  start: (platform: string) => Promise<AuthorisationSession>;
  renew: (accountId: Id) => Promise<AuthorisationSession>;
  state: (sessionId: Id) => Promise<AuthorisationState>;
  cancel: (sessionId: Id) => Promise<unknown>;
}

export interface QrAuthorisationOptions {
  calls: QrAuthorisationCalls;
  /** The success message for a platform name (or undefined). */
  successText: (platformName: string | undefined) => string;
  /** Runs after a success (reload the accounts). */
  onSuccess: () => void;
}

export interface QrDialogState {
  open: boolean;
  /** The platform's name before the session answered. */
  platformName?: string;
  session?: AuthorisationSession;
  polling: boolean;
}

export function useQrAuthorisation({ calls, successText, onSuccess }: QrAuthorisationOptions) {
  const [dialog, setDialog] = useState<QrDialogState>({ open: false, polling: false });
  const timer = useRef<ReturnType<typeof setInterval> | null>(null);
  // Answers of a session that is no longer the current one are dropped.
  const current = useRef(0);
  const options = useRef({ calls, successText, onSuccess });
  options.current = { calls, successText, onSuccess };

  const stopPolling = useCallback(() => {
    if (timer.current !== null) clearInterval(timer.current);
    timer.current = null;
  }, []);

  const close = useCallback(() => {
    stopPolling();
    current.current += 1;
    setDialog({ open: false, polling: false });
  }, [stopPolling]);

  useEffect(() => () => {
    stopPolling();
    current.current += 1;
  }, [stopPolling]);

  const poll = useCallback(
    (generation: number, session: AuthorisationSession) => {
      let asking = false;
      const tick = async () => {
        if (asking || generation !== current.current) return;
        asking = true;
        try {
          const state = await options.current.calls.state(session.sessionId);
          if (generation !== current.current) return;
          const outcome = pollOutcome(state?.status);
          if (outcome === 'success') {
            close();
            toast.success(options.current.successText(state.platformName || session.platformName));
            options.current.onSuccess();
          } else if (outcome === 'ended') {
            close();
            toast.error(state.message || '授权已失效，请重新发起');
          }
        } catch (e) {
          if (generation !== current.current) return;
          close();
          toast.warning(errorText(e, '授权会话已过期，请重新发起'));
        } finally {
          asking = false;
        }
      };
      timer.current = setInterval(() => void tick(), POLL_INTERVAL_MS);
    },
    [close],
  );

  const begin = useCallback(
    async (platformName: string | undefined, ask: () => Promise<AuthorisationSession>, failure: string) => {
      stopPolling();
      const generation = ++current.current;
      setDialog({ open: true, platformName, polling: false });
      try {
        const session = await ask();
        if (generation !== current.current) return;
        setDialog({ open: true, platformName, session, polling: true });
        poll(generation, session);
      } catch (e) {
        if (generation !== current.current) return;
        close();
        toast.error(errorText(e, failure));
      }
    },
    [close, poll, stopPolling],
  );

  /** "立即授权" / "添加账号": a new session for the platform. */
  const startFor = useCallback(
    (platform: string, platformName?: string) =>
      begin(platformName, () => options.current.calls.start(platform), '发起授权失败'),
    [begin],
  );

  /** "重新授权": a new session for an existing account. */
  const renewFor = useCallback(
    (accountId: Id, platformName?: string) =>
      begin(platformName, () => options.current.calls.renew(accountId), '发起重新授权失败'),
    [begin],
  );

  /** Asks the server to cancel (its errors do not matter) and closes. */
  const cancel = useCallback(() => {
    const id = dialog.session?.sessionId;
    close();
    if (id !== undefined) options.current.calls.cancel(id).catch(() => {});
  }, [close, dialog.session]);

  return { dialog, startFor, renewFor, cancel };
}
