'use client';

import { useCallback, useEffect, useState } from 'react';
import { Badge, Button, Card, Descriptions, Empty, Modal, Space, Spin, Tabs, Tag, Typography } from 'antd';
import {
  BellOutlined,
  CommentOutlined,
  FileTextOutlined,
  MessageOutlined,
  NotificationOutlined,
  PayCircleOutlined,
  TeamOutlined,
} from '@ant-design/icons';
import { notificationsApi } from '@/lib/endpoints/workspace';
import {
  inTab,
  metadataText,
  notificationList,
  notificationType,
  type NotificationItem,
  type NotificationTab,
} from '@/lib/notifications/rules';

function TypeIcon({ type }: { type: string }) {
  const style = { color: notificationType(type).color, fontSize: 18 };
  switch (type) {
    case 'system':
      return <NotificationOutlined style={style} />;
    case 'message':
      return <MessageOutlined style={style} />;
    case 'recruitment':
      return <TeamOutlined style={style} />;
    case 'content':
      return <FileTextOutlined style={style} />;
    case 'chat':
      return <CommentOutlined style={style} />;
    case 'payment':
      return <PayCircleOutlined style={style} />;
    default:
      return <BellOutlined style={style} />;
  }
}

function TypeTag({ type }: { type: string }) {
  const t = notificationType(type);
  return <Tag color={t.color}>{t.label}</Tag>;
}

export default function NotificationsPage() {
  const [items, setItems] = useState<NotificationItem[]>([]);
  const [loading, setLoading] = useState(true);
  const [tab, setTab] = useState<NotificationTab>('all');
  const [detail, setDetail] = useState<NotificationItem | null>(null);

  const load = useCallback(async () => {
    setLoading(true);
    try {
      setItems(notificationList(await notificationsApi.list()));
    } catch {
      setItems([]);
    } finally {
      setLoading(false);
    }
  }, []);

  useEffect(() => {
    void load();
  }, [load, tab]);

  const unread = items.filter((n) => !n.isRead).length;

  const markRead = async (n: NotificationItem) => {
    try {
      await notificationsApi.markRead(n.id);
      setItems((list) => list.map((x) => (x.id === n.id ? { ...x, isRead: true } : x)));
    } catch {
      // nothing changes on screen
    }
  };
  const markAll = async () => {
    try {
      await notificationsApi.markAllRead();
      setItems((list) => list.map((x) => ({ ...x, isRead: true })));
    } catch {
      // nothing changes on screen
    }
  };
  const remove = async (n: NotificationItem) => {
    try {
      await notificationsApi.remove(n.id);
      setItems((list) => list.filter((x) => x.id !== n.id));
    } catch {
      // nothing changes on screen
    }
  };
  const open = (n: NotificationItem) => {
    setDetail(n);
    if (!n.isRead) void markRead(n);
  };

  const shown = items.filter((n) => inTab(n, tab));
  const list = loading ? (
    <div style={{ padding: 48, textAlign: 'center' }}>
      <Spin />
    </div>
  ) : shown.length === 0 ? (
    <Empty description="暂无通知" />
  ) : (
    <div>
      {shown.map((n) => (
        <div
          key={n.id}
          data-testid="notification"
          onClick={() => open(n)}
          style={{
            display: 'flex',
            gap: 12,
            padding: '12px 16px',
            borderRadius: 8,
            marginBottom: 8,
            cursor: 'pointer',
            background: n.isRead ? '#fff' : '#e6f7ff',
            border: '1px solid #EDE7F8',
          }}
        >
          <TypeIcon type={n.type} />
          <div style={{ flex: 1, minWidth: 0 }}>
            <Space>
              {!n.isRead ? <Badge status="processing" /> : null}
              <span style={{ fontWeight: n.isRead ? 400 : 600 }}>{n.title}</span>
              <TypeTag type={n.type} />
            </Space>
            <Typography.Text type="secondary" ellipsis style={{ display: 'block', maxWidth: 600 }}>
              {n.content}
            </Typography.Text>
            <div style={{ fontSize: 12, color: '#5D5873' }}>{n.createdAt}</div>
          </div>
          <Space onClick={(e) => e.stopPropagation()}>
            {!n.isRead ? (
              <Button type="link" size="small" onClick={() => void markRead(n)}>
                标为已读
              </Button>
            ) : null}
            <Button type="link" size="small" danger onClick={() => void remove(n)}>
              删除
            </Button>
          </Space>
        </div>
      ))}
    </div>
  );

  return (
    <div style={{ background: '#f4f1fa', padding: 24, minHeight: '100vh' }}>
      <Card
        title={
          <Space>
            通知中心
            {unread > 0 ? <Tag color="red">{`${unread} 未读`}</Tag> : null}
          </Space>
        }
        extra={
          <Button type="link" disabled={unread === 0} onClick={() => void markAll()}>
            全部标为已读
          </Button>
        }
      >
        <Tabs
          activeKey={tab}
          onChange={(k) => setTab(k as NotificationTab)}
          items={[
            { key: 'all', label: `全部 (${items.length})` },
            {
              key: 'unread',
              label: (
                <Badge count={unread} size="small" offset={[8, 0]}>
                  未读
                </Badge>
              ),
            },
            { key: 'system', label: '系统' },
            { key: 'recruitment', label: '招聘' },
            { key: 'content', label: '内容' },
            { key: 'chat', label: 'AI 对话' },
          ]}
        />
        {list}
      </Card>
      <Modal
        open={!!detail}
        width={600}
        title={
          detail ? (
            <Space>
              <TypeIcon type={detail.type} />
              {detail.title}
            </Space>
          ) : null
        }
        onCancel={() => setDetail(null)}
        footer={
          <Button type="primary" onClick={() => setDetail(null)}>
            我知道了
          </Button>
        }
      >
        {detail ? (
          <div>
            <Space style={{ marginBottom: 12 }}>
              <TypeTag type={detail.type} />
              <span style={{ color: '#5D5873' }}>{detail.createdAt}</span>
            </Space>
            <div style={{ background: '#f5f5f5', padding: 12, borderRadius: 8, whiteSpace: 'pre-wrap' }}>{detail.content}</div>
            {detail.metadata && typeof detail.metadata === 'object' ? (
              <Descriptions bordered column={1} size="small" style={{ marginTop: 12 }}>
                {Object.entries(detail.metadata).map(([k, v]) => (
                  <Descriptions.Item key={k} label={k}>
                    {metadataText(v)}
                  </Descriptions.Item>
                ))}
              </Descriptions>
            ) : null}
          </div>
        ) : null}
      </Modal>
    </div>
  );
}
