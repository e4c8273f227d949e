'use client';

// The session as React context: the user, sign-in, sign-out and the viewing role.

import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { usePathname, useRouter } from 'next/navigation';
import {
  AUTH_EXPIRED_EVENT,
  clearAuthCookie,
  getAuthToken,
  getUserInfo,
  rearmSessionExpiry,
  removeAuthToken,
  removeViewingRole,
  setAuthToken,
  setUserInfo,
  USER_KEY,
  type UserInfo,
} from '@/lib/session';
import { authApi } from '@/lib/endpoints/auth';
import { isPublicPath } from '@/lib/routes';
import { toast } from '@/lib/toast';

export interface AuthContextValue {
  user: UserInfo | null;
  loading: boolean;
  isAdmin: boolean;
  login: (token: string, user: UserInfo) => void;
  logout: () => void;
  /** Ends the session at the server (its token stops working), then here; always ends here. */
  signOut: () => Promise<void>;
  updateUser: (partial: Partial<UserInfo>) => void;
  checkAuth: () => void;
}

const AuthContext = createContext<AuthContextValue | undefined>(undefined);

export function AuthProvider({ children }: { children: ReactNode }) {
  const [user, setUser] = useState<UserInfo | null>(null);
  const [loading, setLoading] = useState(true);
  const checked = useRef(false);
  const router = useRouter();
  const routerRef = useRef(router);
  routerRef.current = router;
  const pathname = usePathname() ?? '/';
  const pathRef = useRef(pathname);
  pathRef.current = pathname;

  const checkAuth = useCallback(() => {
    const token = getAuthToken();
    const hasUser = typeof window !== 'undefined' && window.localStorage.getItem(USER_KEY) !== null;
    if (!token || !hasUser) {
      if (!isPublicPath(pathRef.current)) routerRef.current.replace('/login');
      setUser(null);
    } else {
      const stored = getUserInfo();
      if (stored) {
        setUser(stored);
      } else {
        // An unreadable record counts as no session.
        removeAuthToken();
        setUser(null);
        if (!isPublicPath(pathRef.current)) routerRef.current.replace('/login');
      }
    }
    setLoading(false);
    checked.current = true;
    // Marks the document once the session is known, so automation (the browser
    // and desktop suites) can wait for it instead of guessing.
    document.documentElement.dataset.session = 'ready';
  }, []);

  const login = useCallback((token: string, next: UserInfo) => {
    rearmSessionExpiry();
    setAuthToken(token);
    setUserInfo(next);
    setUser(next);
    setLoading(false);
  }, []);

  const logout = useCallback(() => {
    removeAuthToken();
    clearAuthCookie(true);
    removeViewingRole();
    setUser(null);
    toast.success('已退出登录');
    routerRef.current.replace('/login');
  }, []);

  const signOut = useCallback(async () => {
    const hadToken = Boolean(getAuthToken());
    if (hadToken) {
      try {
        await authApi.logout();
      } catch (e) {
        // An unreachable server must not keep anyone signed in here.
        console.error('退出登录请求失败', e);
      }
    }
    // A 401 to the request has already ended the session through the expiry event.
    if (hadToken && !getAuthToken()) return;
    logout();
  }, [logout]);

  const updateUser = useCallback((partial: Partial<UserInfo>) => {
    setUser((current) => {
      const merged = { ...(current ?? {}), ...partial } as UserInfo;
      setUserInfo(merged);
      return merged;
    });
  }, []);

  useEffect(() => {
    checkAuth();
  }, [checkAuth]);

  useEffect(() => {
    const onExpired = () => {
      if (checked.current) logout();
    };
    window.addEventListener(AUTH_EXPIRED_EVENT, onExpired);
    return () => window.removeEventListener(AUTH_EXPIRED_EVENT, onExpired);
  }, [logout]);

  const value = useMemo<AuthContextValue>(
    () => ({ user, loading, isAdmin: user?.role === 'admin', login, logout, signOut, updateUser, checkAuth }),
    [user, loading, login, logout, signOut, updateUser, checkAuth],
  );

  return <AuthContext.Provider value={value}>{children}</AuthContext.Provider>;
}

export function useAuth(): AuthContextValue {
  const ctx = useContext(AuthContext);
  if (!ctx) throw new Error('useAuth must be used within an AuthProvider');
  return ctx;
}

export default AuthProvider;
