// Notification centre: type labels and colours, tabs.

import * as palette from '../palette';
import type { Vocabulary } from '../vocabulary';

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
  system: { label: '系统通知', color: palette.primary },
  message: { label: '消息', color: palette.green },
  recruitment: { label: '招聘', color: palette.gold },
  content: { label: '内容', color: palette.purple },
  chat: { label: 'AI 对话', color: palette.cyan },
  payment: { label: '支付', color: palette.redStrong },
};

const OTHER_TYPE = { label: '其他', color: palette.textGrey };

export function notificationType(type: string): { label: string; color: string } {
  return NOTIFICATION_TYPES[type] ?? OTHER_TYPE;
}

/** The types as a vocabulary for tags; unknown types show as "其他". */
export const NOTIFICATION_TYPE_VOCABULARY: Vocabulary = Object.entries(NOTIFICATION_TYPES).map(([value, t]) => ({ value, ...t }));
export const OTHER_NOTIFICATION_TYPE = OTHER_TYPE;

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
