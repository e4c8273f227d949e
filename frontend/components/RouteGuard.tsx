'use client';

// Sending visitors to sign-in, or to their own area, before a page renders.

import { useEffect, useRef, type ReactNode } from 'react';
import { usePathname, useRouter } from 'next/navigation';
import { useAuth } from './AuthProvider';
import FullPageSpinner from './FullPageSpinner';
import { guardTarget, isPublicPath, normalizePath } from '@/lib/routes';
import { getViewingRole } from '@/lib/session';

export default function RouteGuard({ children }: { children: ReactNode }) {
  const { user, loading } = useAuth();
  const router = useRouter();
  const pathname = normalizePath(usePathname() ?? '/');
  const lastTarget = useRef<string | null>(null);
  const timers = useRef<Set<ReturnType<typeof setTimeout>>>(new Set());

  useEffect(() => {
    if (loading) return;
    // Once a redirect has landed, the same target may be needed again later
    // (e.g. a second visit to a forbidden area), so forget it.
    if (lastTarget.current === pathname) lastTarget.current = null;
    const target = guardTarget(pathname, user, getViewingRole());
    if (!target || target === lastTarget.current) return;
    lastTarget.current = target;
    const timer = setTimeout(() => {
      timers.current.delete(timer);
      router.replace(target);
    }, 0);
    timers.current.add(timer);
  }, [loading, user, pathname, router]);

  useEffect(() => {
    const pending = timers.current;
    return () => {
      pending.forEach((t) => clearTimeout(t));
      pending.clear();
    };
  }, []);

  const onSignInPage = pathname === '/login' || pathname.startsWith('/login/') || pathname === '/register' || pathname.startsWith('/register/');
  if ((loading && !isPublicPath(pathname)) || (!loading && user && onSignInPage)) {
    return <FullPageSpinner />;
  }
  return <>{children}</>;
}
