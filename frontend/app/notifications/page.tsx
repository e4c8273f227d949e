'use client';

import dynamic from 'next/dynamic';
import { useState } from 'react';
import { Badge, Button, Card, Space, Tabs, Tag } from 'antd';
import NotificationList from '@/components/notifications/NotificationList';
import { notificationsApi } from '@/lib/endpoints/workspace';
import { inTab, notificationList, type NotificationItem, type NotificationTab } from '@/lib/notifications/rules';
import * as palette from '@/lib/palette';
import { useListPage } from '@/lib/useListPage';

// Dialogs and drawers open later; they load after the page.
const NotificationDetail = dynamic(() => import('@/components/notifications/NotificationDetail'), { ssr: false });

// Each tab change asks again; the tab itself filters the loaded list.
async function loadNotifications() {
  try {
    return { rows: notificationList(await notificationsApi.list()) };
  } catch {
    return { rows: [] };
  }
}

const TABS: Array<{ key: NotificationTab; label: string }> = [
  { key: 'system', label: '系统' },
  { key: 'recruitment', label: '招聘' },
  { key: 'content', label: '内容' },
  { key: 'chat', label: 'AI 对话' },
];

export default function NotificationsPage() {
  const [detail, setDetail] = useState<NotificationItem | null>(null);
  const list = useListPage<NotificationItem, NotificationTab>({
    filters: 'all',
    sort: { field: 'createdAt', order: 'descend' },
    reloadOn: ['filters'],
    load: loadNotifications,
    view: (rows, q) => rows.filter((n) => inTab(n, q.filters)),
  });
  const { rows: items, setRows } = list;
  const unread = items.filter((n) => !n.isRead).length;

  // A failed change leaves the screen as it was.
  const markRead = async (n: NotificationItem) => {
    try {
      await notificationsApi.markRead(n.id);
      setRows((rows) => rows.map((x) => (x.id === n.id ? { ...x, isRead: true } : x)));
    } catch {
      // nothing changes on screen
    }
  };
  const markAll = async () => {
    try {
      await notificationsApi.markAllRead();
      setRows((rows) => rows.map((x) => ({ ...x, isRead: true })));
    } catch {
      // nothing changes on screen
    }
  };
  const remove = async (n: NotificationItem) => {
    try {
      await notificationsApi.remove(n.id);
      setRows((rows) => rows.filter((x) => x.id !== n.id));
    } catch {
      // nothing changes on screen
    }
  };
  const open = (n: NotificationItem) => {
    setDetail(n);
    if (!n.isRead) void markRead(n);
  };

  return (
    <main style={{ background: palette.layout, padding: 24, minHeight: '100vh' }}>
      <Card
        title={
          <Space>
            <h1 style={{ font: 'inherit', margin: 0 }}>通知中心</h1>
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
          activeKey={list.filters}
          onChange={(k) => list.setFilters(k as NotificationTab)}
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
            ...TABS,
          ]}
        />
        <NotificationList
          loading={list.loading}
          items={list.table.dataSource}
          onOpen={open}
          onMarkRead={(n) => void markRead(n)}
          onRemove={(n) => void remove(n)}
        />
      </Card>
      <NotificationDetail item={detail} onClose={() => setDetail(null)} />
    </main>
  );
}
