'use client';

// The customer's header bell.

import { useCallback, useEffect, useState } from 'react';
import Link from 'next/link';
import * as palette from '@/lib/palette';
import { Empty, Skeleton, Tag, Typography } from 'antd';
import VocabTag from '@/components/VocabTag';
import { useAuth } from '@/components/AuthProvider';
import { versionsApi, type Announcement } from '@/lib/endpoints/versions';
import { listOf } from '@/lib/lists';
import { ANNOUNCEMENT_PRIORITIES, ANNOUNCEMENT_PRIORITY_FALLBACK, startDate } from '@/lib/bells/rules';
import Bell, { BellPanel, BellRow, small } from './Bell';

/** The customer shell's bell over the platform's latest announcements. */
export default function CustomerBell() {
  const [items, setItems] = useState<Announcement[]>([]);
  const [loading, setLoading] = useState(true);
  const { user } = useAuth();
  const signedIn = !!user;

  const load = useCallback(async () => {
    if (!signedIn) {
      setItems([]);
      setLoading(false);
      return;
    }
    setLoading(true);
    try {
      setItems(listOf<Announcement>(await versionsApi.latestAnnouncements(), 'items', 'data').slice(0, 5));
    } catch {
      setItems([]);
    } finally {
      setLoading(false);
    }
  }, [signedIn]);

  useEffect(() => {
    void load();
  }, [load]);

  const content = (
    <BellPanel width={360} maxHeight={480}>
      <div style={{ display: 'flex', alignItems: 'center', justifyContent: 'space-between', marginBottom: 8 }}>
        <span>
          <strong>系统公告</strong> <Tag color="purple">{items.length}条</Tag>
        </span>
        <Typography.Link onClick={() => void load()}>刷新</Typography.Link>
      </div>
      {loading ? (
        <>
          <Skeleton active title={false} paragraph={{ rows: 2 }} />
          <Skeleton active title={false} paragraph={{ rows: 2 }} />
        </>
      ) : items.length === 0 ? (
        <Empty image={Empty.PRESENTED_IMAGE_SIMPLE} description={<><div>暂无公告</div><div style={{ fontSize: 12 }}>平台新动态将第一时间在此展示</div></>} />
      ) : (
        items.map((a, i) => (
          <BellRow key={a.id ?? i} divided={i > 0}>
            <div style={{ display: 'flex', gap: 8, alignItems: 'center' }}>
              <VocabTag vocabulary={ANNOUNCEMENT_PRIORITIES} value={a.priority ?? ''} fallback={ANNOUNCEMENT_PRIORITY_FALLBACK} />
              <span style={small}>{startDate(a.startTime)}</span>
            </div>
            <div style={{ fontWeight: 600, marginTop: 4 }}>{a.title}</div>
            <Typography.Paragraph type="secondary" ellipsis={{ rows: 2 }} style={{ margin: 0 }}>
              {a.content}
            </Typography.Paragraph>
          </BellRow>
        ))
      )}
      <div style={{ textAlign: 'center', paddingTop: 8, borderTop: `1px solid ${palette.borderSoft}` }}>
        <Link href="/notifications">查看全部</Link>
      </div>
    </BellPanel>
  );

  return <Bell label="系统公告" content={content} badge={{ count: items.length, size: 'small' }} />;
}
