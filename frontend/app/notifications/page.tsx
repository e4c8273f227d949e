'use client';

import dynamic from 'next/dynamic';
import { useState } from 'react';
import { Badge, Button, Card, Pagination, Space, Tabs, Tag } from 'antd';
import LoadError from '@/components/LoadError';
import NotificationList from '@/components/notifications/NotificationList';
import { notificationsApi } from '@/lib/endpoints/workspace';
import type { NotificationItem, NotificationTab } from '@/lib/notifications/rules';
import * as palette from '@/lib/palette';
import { useListPage } from '@/lib/useListPage';

// Dialogs and drawers open later; they load after the page.
const NotificationDetail = dynamic(() => import('@/components/notifications/NotificationDetail'), { ssr: false });

const TABS: Array<{ key: NotificationTab; label: string }> = [
  { key: 'system', label: '系统' },
  { key: 'recruitment', label: '招聘' },
  { key: 'content', label: '内容' },
  { key: 'chat', label: 'AI 对话' },
];

/** The user's whole counts, as the last page brought them; unknown until one loads. */
interface Counts {
  all: number;
  unread: number;
}

export default function NotificationsPage() {
  const [detail, setDetail] = useState<NotificationItem | null>(null);
  const [counts, setCounts] = useState<Counts | null>(null);
  // The server pages and filters each tab; a tab change or another page asks again.
  const list = useListPage<NotificationItem, NotificationTab>({
    filters: 'all',
    sort: { field: 'createdAt', order: 'descend' },
    pageSize: 10,
    reloadOn: ['page', 'filters'],
    load: async (q) => {
      const answer = await notificationsApi.list({ tab: q.filters, page: q.page, pageSize: q.pageSize });
      setCounts({ all: answer.allCount, unread: answer.unreadCount });
      return { rows: answer.rows, total: answer.total };
    },
  });
  const { rows: items, setRows } = list;
  const unread = counts?.unread ?? 0;
  // In the unread tab a read notification leaves the list: the page is asked for again, so the
  // next one moves up rather than being skipped.
  const inUnreadTab = list.filters === 'unread';

  // A failed change leaves the screen as it was.
  const markRead = async (n: NotificationItem) => {
    try {
      await notificationsApi.markRead(n.id);
      setRows((rows) => rows.map((x) => (x.id === n.id ? { ...x, isRead: true } : x)));
      setCounts((c) => (c ? { ...c, unread: Math.max(0, c.unread - 1) } : c));
      if (inUnreadTab) list.reload();
    } catch {
      // nothing changes on screen
    }
  };
  const markAll = async () => {
    try {
      await notificationsApi.markAllRead();
      setRows((rows) => rows.map((x) => ({ ...x, isRead: true })));
      setCounts((c) => (c ? { ...c, unread: 0 } : c));
      if (inUnreadTab) list.reload();
    } catch {
      // nothing changes on screen
    }
  };
  const remove = async (n: NotificationItem) => {
    try {
      await notificationsApi.remove(n.id);
      setRows((rows) => rows.filter((x) => x.id !== n.id));
      list.reload();
    } catch {
      // nothing changes on screen
    }
  };
  const open = (n: NotificationItem) => {
    setDetail(n);
    if (!n.isRead) void markRead(n);
  };

  const total = list.total ?? 0;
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
            { key: 'all', label: counts ? `全部 (${counts.all})` : '全部' },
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
        {list.failed ? <LoadError text="通知加载失败" onRetry={list.reload} /> : null}
        <NotificationList
          loading={list.loading}
          failed={list.failed}
          items={items}
          onOpen={open}
          onMarkRead={(n) => void markRead(n)}
          onRemove={(n) => void remove(n)}
        />
        {total > 0 && !list.failed ? (
          <Pagination
            style={{ marginTop: 16, textAlign: 'right' }}
            current={list.page}
            pageSize={list.pageSize}
            total={total}
            showSizeChanger
            showTotal={(n) => `共 ${n} 条`}
            onChange={(page, pageSize) => list.table.onChange({ current: page, pageSize }, {}, [])}
          />
        ) : null}
      </Card>
      <NotificationDetail item={detail} onClose={() => setDetail(null)} />
    </main>
  );
}
