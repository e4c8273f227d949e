// A notification's type as an icon and a tag.

import {
  BellOutlined,
  CommentOutlined,
  FileTextOutlined,
  MessageOutlined,
  NotificationOutlined,
  PayCircleOutlined,
  TeamOutlined,
} from '@ant-design/icons';
import VocabTag from '@/components/VocabTag';
import { NOTIFICATION_TYPE_VOCABULARY, notificationType, OTHER_NOTIFICATION_TYPE } from '@/lib/notifications/rules';

const ICONS: Record<string, typeof BellOutlined> = {
  system: NotificationOutlined,
  message: MessageOutlined,
  recruitment: TeamOutlined,
  content: FileTextOutlined,
  chat: CommentOutlined,
  payment: PayCircleOutlined,
};

export function NotificationTypeIcon({ type }: { type: string }) {
  const Icon = ICONS[type] ?? BellOutlined;
  return <Icon style={{ color: notificationType(type).color, fontSize: 18 }} />;
}

export function NotificationTypeTag({ type }: { type: string }) {
  return <VocabTag vocabulary={NOTIFICATION_TYPE_VOCABULARY} value={type} fallback={OTHER_NOTIFICATION_TYPE} />;
}
