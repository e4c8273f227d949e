// Roles: where each lands after sign-in, the account types, the phone rule.

import type { Role } from './session';

/** Landing page after sign-in and on the start page's own redirect. */
export function signInLanding(role: Role | null | undefined): string {
  if (role === 'admin') return '/admin/tenants';
  if (role === 'agent') return '/agent/dashboard';
  return '/customer/dashboard';
}

/** Landing page the route guard sends a role to. */
export function guardLanding(role: Role | null | undefined): string {
  if (role === 'admin') return '/admin/dashboard';
  if (role === 'agent') return '/agent/dashboard';
  return '/customer/dashboard';
}

export const ACCOUNT_TYPES = [
  { value: 'user', label: '终端客户' },
  { value: 'agent', label: '区域代理' },
  { value: 'admin', label: '管理员' },
] as const;

export type LoginType = (typeof ACCOUNT_TYPES)[number]['value'];

/** Mainland mobile number: 1, then 3–9, then nine digits. */
export const PHONE_PATTERN = /^1[3-9]\d{9}$/;
