// Display rules of the three shells' bells.
import type { Vocabulary } from '../vocabulary';
import type { Notice, WaitingTicket } from '../endpoints/bells';

/** Notice kinds on the administrator's bell; an unknown kind shows as a hint. */
export const NOTICE_TYPES: Vocabulary = [
  { value: 'info', label: '提示', color: 'blue' },
  { value: 'warning', label: '警告', color: 'orange' },
  { value: 'important', label: '重要', color: 'red' },
];

/** Announcement priorities on the customer's bell. */
export const ANNOUNCEMENT_PRIORITIES: Vocabulary = [
  { value: 'high', label: '重要', color: 'red' },
  { value: 'normal', label: '一般', color: 'orange' },
];
export const ANNOUNCEMENT_PRIORITY_FALLBACK = { label: '提示', color: 'default' };

/** Ticket priorities on the agent's bell. */
export const TICKET_PRIORITIES: Vocabulary = [
  { value: 'high', label: '紧急', color: 'red' },
  { value: 'medium', label: '中等', color: 'orange' },
  { value: 'low', label: '普通', color: 'blue' },
];

export const WAITING_STATES: Vocabulary = [
  { value: 'pending', label: '待接单', color: 'blue' },
  { value: 'processing', label: '处理中', color: 'orange' },
];

/** How many ticket rows the agent's bell lists before "查看全部". */
export const BELL_TICKET_ROWS = 8;

export function cut(text: string, n: number): string {
  return text.length > n ? `${text.slice(0, n)}...` : text;
}

/** Date and time in Chinese notation; an unreadable value as given, none as ''. */
export function when(value?: string): string {
  if (!value) return '';
  const d = new Date(value);
  return Number.isNaN(d.getTime()) ? value : d.toLocaleString('zh-CN');
}

/** The date alone; an unreadable value shows nothing. */
export function startDate(value?: string): string {
  if (!value) return '';
  const d = new Date(value);
  return Number.isNaN(d.getTime()) ? '' : d.toLocaleDateString('zh-CN');
}

/** The date and time of a notice, or null when it has none that reads as a date. */
export function publishedAt(value?: string): string | null {
  if (!value) return null;
  const d = new Date(value);
  return Number.isNaN(d.getTime()) ? null : d.toLocaleString('zh-CN');
}

export function isImportant(n: Pick<Notice, 'type' | 'important'>): boolean {
  return n.important === true || n.type === 'important';
}

/** The agent's waiting tickets: only pending and processing rows count, whatever the server sent. */
export function waitingFigures(tickets: WaitingTicket[], total?: number) {
  const rows = tickets.filter((t) => t.status === 'pending' || t.status === 'processing');
  return {
    rows,
    waiting: typeof total === 'number' ? total : rows.length,
    pending: rows.filter((t) => t.status === 'pending').length,
    processing: rows.filter((t) => t.status === 'processing').length,
  };
}

/** Who asked: the first name the ticket carries, else "客户". */
export function requester(t: WaitingTicket): string {
  return t.requesterName || t.customerName || t.userName || '客户';
}
