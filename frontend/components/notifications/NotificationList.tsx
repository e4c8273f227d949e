// The notification centre's list.

import { Badge, Button, Empty, Space, Spin, Typography } from 'antd';
import type { NotificationItem } from '@/lib/notifications/rules';
import * as palette from '@/lib/palette';
import { NotificationTypeIcon, NotificationTypeTag } from './NotificationTypeIcon';

interface Props {
  loading: boolean;
  items: NotificationItem[];
  onOpen: (n: NotificationItem) => void;
  onMarkRead: (n: NotificationItem) => void;
  onRemove: (n: NotificationItem) => void;
}

export default function NotificationList({ loading, items, onOpen, onMarkRead, onRemove }: Props) {
  if (loading) {
    return (
      <div style={{ padding: 48, textAlign: 'center' }}>
        <Spin />
      </div>
    );
  }
  if (items.length === 0) return <Empty description="暂无通知" />;
  return (
    <div>
      {items.map((n) => (
        <div
          key={n.id}
          data-testid="notification"
          onClick={() => onOpen(n)}
          style={{
            display: 'flex',
            gap: 12,
            padding: '12px 16px',
            borderRadius: 8,
            marginBottom: 8,
            cursor: 'pointer',
            background: n.isRead ? palette.white : palette.blueFaint,
            border: `1px solid ${palette.borderSoft}`,
          }}
        >
          <NotificationTypeIcon type={n.type} />
          <div style={{ flex: 1, minWidth: 0 }}>
            <Space>
              {!n.isRead ? <Badge status="processing" /> : null}
              <span style={{ fontWeight: n.isRead ? 400 : 600 }}>{n.title}</span>
              <NotificationTypeTag type={n.type} />
            </Space>
            <Typography.Text type="secondary" ellipsis style={{ display: 'block', maxWidth: 600 }}>
              {n.content}
            </Typography.Text>
            <div style={{ fontSize: 12, color: palette.textSecondary }}>{n.createdAt}</div>
          </div>
          <Space onClick={(e) => e.stopPropagation()}>
            {!n.isRead ? (
              <Button type="link" size="small" onClick={() => onMarkRead(n)}>
                标为已读
              </Button>
            ) : null}
            <Button type="link" size="small" danger onClick={() => onRemove(n)}>
              删除
            </Button>
          </Space>
        </div>
      ))}
    </div>
  );
}
