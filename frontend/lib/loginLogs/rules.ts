// Sign-in log rules.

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

/** Failed entries, and entries from a known place that is not the local machine. */
export function isSuspicious(entry: Pick<LoginLogEntry, 'status' | 'location'>): boolean {
  if (entry.status === 'failed') return true;
  return !!entry.location && !entry.location.includes('本地');
}

export function countSuspicious(entries: LoginLogEntry[]): number {
  return entries.filter(isSuspicious).length;
}

export function deviceLabel(device: string): string {
  if (device === 'desktop') return '桌面端';
  if (device === 'mobile') return '移动端';
  return '平板';
}
