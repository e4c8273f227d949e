// The platform account and authorisation endpoints.

import { fetchApi } from '../fetchApi';
import { listOf } from '../lists';
import { seg, type Id } from './page';

/** `isDemo`: the account lives on the local demonstration platform, not a real one. */
export interface SocialAccount {
  id: Id;
  platform: string;
  platformName?: string;
  accountName?: string;
  avatar?: string;
  status?: string;
  lastSyncAt?: string | null;
  isDemo?: boolean;
}

export interface SocialStats {
  active: number;
  total: number;
  expired: number;
  disabled: number;
}

/**
 * The answer of starting or renewing an authorisation. `authUrl`: the address the QR code holds;
 * `connector`: who serves the platform ("demo" for the local demonstration platform).
 */
export interface AuthorisationSession {
  sessionId: Id;
  platformName?: string;
  qrcodeImage?: string;
  expiresIn?: number;
  authUrl?: string;
  /** True when no public origin is set: the code opens only on this computer. */
  publicOriginMissing?: boolean;
  connector?: string;
}

/** Who serves a platform; `isDemo` for the local demonstration platform. */
export interface PlatformConnector {
  platform: string;
  platformName?: string;
  connector?: string;
  connectorName?: string;
  isDemo?: boolean;
}

/** `status`: success, expired, failed, cancelled, or a waiting value. */
export interface AuthorisationState {
  status: string;
  platformName?: string;
  message?: string;
}

interface SocialAnswer {
  code?: number;
  message?: string;
  blockedReason?: string;
  [key: string]: unknown;
}

/** Answers carrying a code other than 0 and 200 are failures, with the block reason appended. */
export function checkSocialAnswer<T>(answer: T): T {
  if (answer && typeof answer === 'object' && !Array.isArray(answer)) {
    const a = answer as SocialAnswer;
    if (typeof a.code === 'number' && a.code !== 0 && a.code !== 200) {
      const text = [a.message, a.blockedReason].filter((p) => typeof p === 'string' && p !== '').join('：');
      throw new Error(text || '请求失败');
    }
  }
  return answer;
}

export const DEMO_CONNECTOR = 'demo';

export const socialAccountsApi = {
  list: async (userId: Id) =>
    listOf<SocialAccount>(checkSocialAnswer(await fetchApi.get<unknown>('/api/social/accounts', { params: { userId } })), 'accounts'),
  stats: async (userId: Id) =>
    checkSocialAnswer(await fetchApi.get<SocialStats>('/api/social/accounts/stats', { params: { userId } })),
  platforms: async () => listOf<PlatformConnector>(checkSocialAnswer(await fetchApi.get<unknown>('/api/social/platforms'))),
  startAuthorisation: async (platform: string, userId: Id) =>
    checkSocialAnswer(await fetchApi.post<AuthorisationSession>('/api/social/session/create', { platform, userId })),
  authorisationState: async (sessionId: Id) =>
    checkSocialAnswer(await fetchApi.get<AuthorisationState>(`/api/social/session/${seg(sessionId)}/status`)),
  cancelAuthorisation: async (sessionId: Id) =>
    checkSocialAnswer(await fetchApi.post<unknown>(`/api/social/session/${seg(sessionId)}/cancel`)),
  unbind: async (accountId: Id) => checkSocialAnswer(await fetchApi.post<unknown>(`/api/social/unbind/${seg(accountId)}`)),
  /** Renews an account's authorisation: a new session to scan. */
  refresh: async (accountId: Id) =>
    checkSocialAnswer(await fetchApi.post<AuthorisationSession>(`/api/social/accounts/${seg(accountId)}/refresh`)),
};
