import { fetchApi } from '../fetchApi';
import { seg, type Id } from './page';

export interface SocialAccount {
  id: Id;
  platform: string;
  nickname?: string;
  avatar?: string;
  status?: string;
  followers?: number;
  boundAt?: string;
}

export interface SocialStats {
  total?: number;
  byPlatform?: Record<string, number>;
}

export interface AuthorisationSession {
  sessionId: Id;
  qrCodeUrl?: string;
  status?: 'pending' | 'scanned' | 'confirmed' | 'expired' | 'cancelled' | string;
  expiresAt?: string;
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

export const socialAccountsApi = {
  list: async (userId: Id) => checkSocialAnswer(await fetchApi.get<SocialAccount[]>('/api/social/accounts', { params: { userId } })),
  stats: async (userId: Id) => checkSocialAnswer(await fetchApi.get<SocialStats>('/api/social/accounts/stats', { params: { userId } })),
  startAuthorisation: async (platform: string, userId: Id) =>
    checkSocialAnswer(await fetchApi.post<AuthorisationSession>('/api/social/session/create', { platform, userId })),
  authorisationState: async (sessionId: Id) =>
    checkSocialAnswer(await fetchApi.get<AuthorisationSession>(`/api/social/session/${seg(sessionId)}/status`)),
  cancelAuthorisation: async (sessionId: Id) =>
    checkSocialAnswer(await fetchApi.post(`/api/social/session/${seg(sessionId)}/cancel`)),
  unbind: async (accountId: Id) => checkSocialAnswer(await fetchApi.post(`/api/social/unbind/${seg(accountId)}`)),
  refresh: async (accountId: Id) => checkSocialAnswer(await fetchApi.post(`/api/social/accounts/${seg(accountId)}/refresh`)),
};
