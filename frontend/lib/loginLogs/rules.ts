// Sign-in log rules.
import type { Vocabulary } from '../vocabulary';

export interface LoginLogEntry {
  id: number | string;
  action: string;
  status: string;
  device: string;
  browser: string;
  os: string;
  ip: string;
  location: string;
  failReason?: string | null;
  createdAt: string;
}

/** Failed entries, and entries from a known place that is not the local machine (the server counts by the same rule). */
export function isSuspicious(entry: Pick<LoginLogEntry, 'status' | 'location'>): boolean {
  if (entry.status === 'failed') return true;
  return !!entry.location && !entry.location.includes('本地');
}

export function deviceLabel(device: string): string {
  if (device === 'desktop') return '桌面端';
  if (device === 'mobile') return '移动端';
  return '平板';
}

export const LOGIN_ACTIONS: Vocabulary = [
  { value: 'login', label: '登录', color: 'green' },
  { value: 'logout', label: '登出', color: 'orange' },
];

export const LOGIN_STATES: Vocabulary = [
  { value: 'success', label: '成功', color: 'green' },
  { value: 'failed', label: '失败', color: 'red' },
];

/** Anything but a sign-in reads as a sign-out, anything but success as a failure. */
export const loginActionLabel = (action: string): string => (action === 'login' ? '登录' : '登出');
export const loginStateLabel = (status: string): string => (status === 'success' ? '成功' : '失败');

/** The filters the "查询" button applies. */
export interface LoginLogFilters {
  action?: string;
  status?: string;
}
