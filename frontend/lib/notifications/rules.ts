// Notification centre: type labels and colours, tabs.

export interface NotificationItem {
  id: number | string;
  type: string;
  title: string;
  content: string;
  isRead: boolean;
  createdAt: string;
  metadata?: Record<string, unknown> | null;
}

export const NOTIFICATION_TYPES: Record<string, { label: string; color: string }> = {
  system: { label: '系统通知', color: '#6d28d9' },
  message: { label: '消息', color: '#52c41a' },
  recruitment: { label: '招聘', color: '#faad14' },
  content: { label: '内容', color: '#722ed1' },
  chat: { label: 'AI 对话', color: '#13c2c2' },
  payment: { label: '支付', color: '#f5222d' },
};

export function notificationType(type: string): { label: string; color: string } {
  return NOTIFICATION_TYPES[type] ?? { label: '其他', color: '#666' };
}

export type NotificationTab = 'all' | 'unread' | 'system' | 'recruitment' | 'content' | 'chat';

export function inTab(item: NotificationItem, tab: NotificationTab): boolean {
  if (tab === 'all') return true;
  if (tab === 'unread') return !item.isRead;
  return item.type === tab;
}

/** The list answer is a plain list or a record holding `list`. */
export function notificationList(answer: unknown): NotificationItem[] {
  const list = Array.isArray(answer)
    ? answer
    : answer && typeof answer === 'object' && Array.isArray((answer as { list?: unknown }).list)
      ? (answer as { list: unknown[] }).list
      : [];
  return list.filter((x): x is NotificationItem => !!x && typeof x === 'object');
}

/** Metadata values shown as text. */
export function metadataText(value: unknown): string {
  if (value === null || value === undefined) return '';
  if (typeof value === 'object') return JSON.stringify(value);
  return String(value);
}
