// The sign-in, sign-out, profile and password endpoints.

import { createFetchApi, fetchApi } from '../fetchApi';

const signOutApi = createFetchApi(8000);
import { resolveMediaUrl } from '../config';
import { getAuthToken } from '../session';
import type { UserInfo } from '../session';

export type LoginType = 'user' | 'agent' | 'admin';

export interface LoginRequest {
  phone: string;
  password: string;
  loginType: LoginType;
}

export interface LoginAnswer {
  token: string;
  user: UserInfo;
  expiresAt?: string;
}

export interface RegisterRequest {
  phone: string;
  password: string;
  code?: string;
  name?: string;
}

export interface ProfileUpdate {
  name?: string;
  email?: string;
  company?: string;
}

/** Operations that only confirm: `success` with the server's text. */
export interface Outcome {
  success?: boolean;
  message?: string;
}

export const authApi = {
  login: (body: LoginRequest) => fetchApi.post<LoginAnswer>('/api/auth/login', body),
  register: (body: RegisterRequest) => fetchApi.post<LoginAnswer>('/api/auth/register', body),
  sendCode: (phone: string, type = 'register') => fetchApi.post<Outcome>('/api/auth/send-code', { phone, type }),
  getUserInfo: () => fetchApi.get<UserInfo>('/api/auth/me'),
  updateProfile: (body: ProfileUpdate) => fetchApi.put<UserInfo>('/api/auth/me', body),
  changePassword: (oldPassword: string, newPassword: string) =>
    fetchApi.put<Outcome>('/api/auth/password', { oldPassword, newPassword }),
  // A short wait: the session ends here whether or not the server answers.
  logout: () => signOutApi.post<Outcome>('/api/auth/logout', {}),
};

/** The password new and reset accounts start with: a setting of the platform server. */
export interface InitialPassword {
  initialPassword: string;
}

/** Agents and administrators only; the pages that create or reset accounts show it. */
export const initialPasswordApi = {
  get: () => fetchApi.get<InitialPassword>('/api/auth/initial-password'),
};

/** Where reset codes go, as the platform tells it (there is no SMS gateway today). */
export interface ResetDelivery {
  sms: boolean;
  notice: string;
}

export const passwordResetApi = {
  delivery: () => fetchApi.get<ResetDelivery>('/api/auth/reset-delivery'),
  sendCode: (phone: string) => fetchApi.post<Outcome>('/api/auth/send-reset-code', { phone }),
  reset: (phone: string, code: string, newPassword: string) =>
    fetchApi.post<Outcome>('/api/auth/reset-password', { phone, code, newPassword }),
};

/** The security page's own password change: its failure text comes from the answer, and a 401 does not end the session. */
export async function changePasswordDirect(oldPassword: string, newPassword: string): Promise<{ ok: true } | { ok: false; text: string }> {
  const response = await fetch(resolveMediaUrl('/api/auth/password'), {
    method: 'PUT',
    headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${getAuthToken() ?? ''}` },
    body: JSON.stringify({ oldPassword, newPassword }),
  });
  const body = (await response.json().catch(() => null)) as { success?: boolean; error?: unknown; message?: string } | null;
  if (!response.ok || body?.success === false) {
    return { ok: false, text: (typeof body?.error === 'string' && body.error) || body?.message || '密码修改失败' };
  }
  return { ok: true };
}
