// Customer ticket page rules: overdue, search, state filter and sorting on loaded rows.

import { CUSTOMER_CATEGORIES, REQUEST_CATEGORIES, type Ticket } from '../endpoints/tickets';
import { vocabLabel } from '../vocabulary';
import * as palette from '../palette';

export type { TicketResponse } from '../endpoints/tickets';
export type TicketRow = Ticket;

const HOUR_MS = 3_600_000;

/** Hours a ticket may wait on this page: urgent 4, high 8, anything else 24. */
export function slaHours(priority: string): number {
  if (priority === 'urgent') return 4;
  if (priority === 'high') return 8;
  return 24;
}

export function isOverdue(t: Pick<TicketRow, 'status' | 'priority' | 'createdAt'>, now: number = Date.now()): boolean {
  if (t.status === 'closed' || t.status === 'resolved') return false;
  const created = Date.parse(t.createdAt);
  if (Number.isNaN(created)) return false;
  return now - created > slaHours(t.priority) * HOUR_MS;
}

export function isOpen(status: string): boolean {
  return status !== 'closed' && status !== 'resolved';
}

export function filterTickets<T extends TicketRow>(rows: T[], search: string, state: string | undefined): T[] {
  const needle = search.trim().toLowerCase();
  return rows.filter((t) => {
    if (state && t.status !== state) return false;
    if (!needle) return true;
    return (t.title ?? '').toLowerCase().includes(needle) || (t.ticketNo ?? '').toLowerCase().includes(needle);
  });
}

const PRIORITY_ORDER = ['low', 'medium', 'high'];

export type SortField = 'ticketNo' | 'priority' | 'createdAt';
export type SortOrder = 'ascend' | 'descend';

/** Priority sorts by its place in low, medium, high; number and creation time both sort by creation time. */
export function sortTickets<T extends TicketRow>(rows: T[], field: SortField = 'createdAt', order: SortOrder = 'descend'): T[] {
  const sign = order === 'ascend' ? 1 : -1;
  const key = (t: T): number =>
    field === 'priority' ? PRIORITY_ORDER.indexOf(t.priority) : Date.parse(t.createdAt) || 0;
  return [...rows].sort((a, b) => sign * (key(a) - key(b)));
}

export function countByState(rows: TicketRow[]): Record<'pending' | 'processing' | 'resolved' | 'closed', number> {
  const out = { pending: 0, processing: 0, resolved: 0, closed: 0 };
  for (const t of rows) {
    if (t.status in out) out[t.status as keyof typeof out] += 1;
  }
  return out;
}

export function rowTint(priority: string): string | undefined {
  if (priority === 'urgent') return palette.redTint;
  if (priority === 'high') return palette.orangeTint;
  return undefined;
}

/** A category's label from the customer categories, then the request categories. */
export function categoryLabel(value: string): string {
  return vocabLabel(value, CUSTOMER_CATEGORIES, REQUEST_CATEGORIES);
}

/** Times as the viewer's local date and time; anything unreadable as it came. */
export function localTime(t: string): string {
  return t && !Number.isNaN(Date.parse(t)) ? new Date(t).toLocaleString('zh-CN') : t;
}

/** What the list's search box and state filter hold. */
export interface TicketFilters {
  search: string;
  state?: string;
}
