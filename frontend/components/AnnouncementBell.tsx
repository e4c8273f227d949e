'use client';

import { useCallback, useEffect, useState } from 'react';
import { Badge, Button, Empty, Popover, Skeleton, Tag, Typography } from 'antd';
import { BellOutlined } from '@ant-design/icons';
import { versionsApi, type Announcement } from '@/lib/endpoints/versions';
import { asList } from '@/lib/announcements';
import { useAuth } from './AuthProvider';
import * as palette from '@/lib/palette';

const PRIORITY: Record<string, { color: string; text: string }> = {
  high: { color: 'red', text: '重要' },
  normal: { color: 'orange', text: '一般' },
};

function startDate(value?: string): string {
  if (!value) return '';
  const d = new Date(value);
  return Number.isNaN(d.getTime()) ? '' : d.toLocaleDateString('zh-CN');
}

/** The customer shell's bell over the platform's latest announcements. */
export default function AnnouncementBell() {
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
      setItems(asList<Announcement>(await versionsApi.latestAnnouncements()).slice(0, 5));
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
    <div style={{ width: 360, maxHeight: 480, overflowY: 'auto' }}>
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
        items.map((a, i) => {
          const p = PRIORITY[a.priority ?? ''] ?? { color: 'default', text: '提示' };
          return (
            <div key={a.id ?? i} style={{ padding: '8px 0', borderTop: i ? `1px solid ${palette.borderSoft}` : undefined }}>
              <div style={{ display: 'flex', gap: 8, alignItems: 'center' }}>
                <Tag color={p.color}>{p.text}</Tag>
                <span style={{ color: palette.textSecondary, fontSize: 12 }}>{startDate(a.startTime)}</span>
              </div>
              <div style={{ fontWeight: 600, marginTop: 4 }}>{a.title}</div>
              <Typography.Paragraph type="secondary" ellipsis={{ rows: 2 }} style={{ margin: 0 }}>
                {a.content}
              </Typography.Paragraph>
            </div>
          );
        })
      )}
    </div>
  );

  return (
    <Popover content={content} trigger="click" placement="bottomRight">
      <Badge count={items.length} size="small">
        <Button type="text" shape="circle" aria-label="系统公告" icon={<BellOutlined />} />
      </Badge>
    </Popover>
  );
}
