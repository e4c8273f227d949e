// Session store: bearer token, user record and viewing role in local storage,
// plus the auth_token cookie. The desktop window keeps no cookies for its custom
// scheme, so local storage is what carries a session across restarts.

export const TOKEN_KEY = 'token';
export const USER_KEY = 'user';
export const VIEWING_ROLE_KEY = 'viewing_role';
export const AUTH_EXPIRED_EVENT = 'auth:expired';
const COOKIE_NAME = 'auth_token';

export type Role = 'admin' | 'agent' | 'customer' | string;

export interface UserInfo {
  id: number | string;
  role: Role;
  phone?: string;
  username?: string;
  name?: string;
  email?: string;
  company?: string;
  targetRole?: Role;
  /** Still signed in with a password someone else gave (the platform says so at sign-in). */
  passwordIsInitial?: boolean;
  status?: string;
  [key: string]: unknown;
}

function storage(): Storage | null {
  try {
    return typeof window === 'undefined' ? null : window.localStorage;
  } catch {
    return null;
  }
}

function writeCookie(value: string): void {
  if (typeof document === 'undefined') return;
  document.cookie = value;
}

export function getAuthToken(): string | null {
  return storage()?.getItem(TOKEN_KEY) ?? null;
}

export function setAuthToken(token: string): void {
  storage()?.setItem(TOKEN_KEY, token);
  writeCookie(`${COOKIE_NAME}=${encodeURIComponent(token)}; path=/; max-age=604800; SameSite=Lax`);
}

export function clearAuthCookie(secure = false): void {
  writeCookie(`${COOKIE_NAME}=; path=/; max-age=0; SameSite=Lax${secure ? '; Secure' : ''}`);
}

export function removeAuthToken(): void {
  const s = storage();
  s?.removeItem(TOKEN_KEY);
  s?.removeItem(USER_KEY);
  clearAuthCookie();
}

export function getUserInfo(): UserInfo | null {
  const raw = storage()?.getItem(USER_KEY);
  if (!raw) return null;
  try {
    const parsed: unknown = JSON.parse(raw);
    return parsed && typeof parsed === 'object' ? (parsed as UserInfo) : null;
  } catch {
    return null;
  }
}

export function setUserInfo(user: UserInfo): void {
  storage()?.setItem(USER_KEY, JSON.stringify(user));
}

export function getViewingRole(): string | null {
  return storage()?.getItem(VIEWING_ROLE_KEY) ?? null;
}

export function setViewingRole(role: string): void {
  storage()?.setItem(VIEWING_ROLE_KEY, role);
}

export function removeViewingRole(): void {
  storage()?.removeItem(VIEWING_ROLE_KEY);
}

// Several requests may fail with 401 at once; the session ends only once
// until the next sign-in re-arms it.
let sessionExpired = false;

export function expireSession(): void {
  if (sessionExpired) return;
  sessionExpired = true;
  const s = storage();
  s?.removeItem(TOKEN_KEY);
  s?.removeItem(USER_KEY);
  s?.removeItem(VIEWING_ROLE_KEY);
  clearAuthCookie();
  if (typeof window !== 'undefined') {
    window.dispatchEvent(new Event(AUTH_EXPIRED_EVENT));
  }
}

export function rearmSessionExpiry(): void {
  sessionExpired = false;
}
