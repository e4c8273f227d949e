// Which paths are public, and where the guard sends a visitor instead.

import { guardLanding } from './roles';
import type { UserInfo } from './session';

// The password reset is for those who cannot sign in, so it is open to visitors.
export const PUBLIC_PATHS = [
  '/login',
  '/register',
  '/privacy',
  '/terms',
  '/about',
  '/help',
  '/features',
  '/pricing',
  '/auth/forgot-password',
];

/** Strips the trailing "/" the static export adds to every route. */
export function normalizePath(path: string): string {
  if (path.length > 1 && path.endsWith('/')) return path.replace(/\/+$/, '') || '/';
  return path;
}

function within(path: string, prefix: string): boolean {
  return path === prefix || path.startsWith(`${prefix}/`);
}

export function isPublicPath(path: string): boolean {
  const p = normalizePath(path);
  return PUBLIC_PATHS.some((prefix) => within(p, prefix));
}

/**
 * Where the route guard sends this visitor, or null to let the page show.
 * `viewingRole` is the stored viewing role (falls back to the user's role).
 */
export function guardTarget(path: string, user: UserInfo | null, viewingRole: string | null): string | null {
  const p = normalizePath(path);
  if (isPublicPath(p)) {
    if (user && (within(p, '/login') || within(p, '/register'))) {
      return guardLanding(viewingRole || user.role);
    }
    return null;
  }
  if (!user) return '/login';
  const viewing = viewingRole || user.role;
  if (p.startsWith('/admin/') && user.role !== 'admin') return guardLanding(user.role);
  if (p.startsWith('/agent/') && viewing !== 'agent' && viewing !== 'admin') return guardLanding(user.role);
  if (p.startsWith('/customer/') && user.role !== 'admin' && user.role !== 'customer') return '/login';
  if (p === '/') return guardLanding(viewing);
  return null;
}
