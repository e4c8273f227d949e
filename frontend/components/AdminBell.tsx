'use client';

import { useEffect, useState } from 'react';
import { Badge, Button, Empty, Popover, Tag } from 'antd';
import { BellOutlined } from '@ant-design/icons';
import apiClient from '@/lib/apiClient';
import { asList } from '@/lib/announcements';
import * as palette from '@/lib/palette';

interface AdminAnnouncement {
  id?: number | string;
  title: string;
  content?: string;
  type?: string;
  publishedAt?: string;
}

const TYPE_TAG: Record<string, { color: string; text: string }> = {
  info: { color: 'blue', text: '提示' },
  warning: { color: 'orange', text: '警告' },
  important: { color: 'red', text: '重要' },
};

export default function AdminBell({ ready }: { ready: boolean }) {
  const [items, setItems] = useState<AdminAnnouncement[]>([]);

  useEffect(() => {
    if (!ready) return;
    apiClient
      .get<{ data?: unknown }>('/announcements', { params: { audience: 'all', limit: 5 } })
      .then((body) => setItems(asList<AdminAnnouncement>(body?.data)))
      .catch(() => setItems([]));
  }, [ready]);

  const important = items.some((a) => a.type === 'important');
  const content = (
    <div style={{ width: 360, maxHeight: 400, overflowY: 'auto' }}>
      {items.length === 0 ? (
        <Empty image={Empty.PRESENTED_IMAGE_SIMPLE} description="暂无系统公告" />
      ) : (
        items.map((a, i) => {
          const tag = TYPE_TAG[a.type ?? ''] ?? TYPE_TAG.info;
          const at = a.publishedAt ? new Date(a.publishedAt) : null;
          return (
            <div key={a.id ?? i} style={{ padding: '8px 0', borderTop: i ? `1px solid ${palette.borderSoft}` : undefined }}>
              <div>
                <Tag color={tag.color}>{tag.text}</Tag>
                <strong>{a.title}</strong>
              </div>
              {a.content ? <div style={{ color: palette.textSecondary, marginTop: 4 }}>{a.content}</div> : null}
              {at && !Number.isNaN(at.getTime()) ? <div style={{ fontSize: 12, color: palette.textSecondary }}>{at.toLocaleString('zh-CN')}</div> : null}
            </div>
          );
        })
      )}
    </div>
  );
  return (
    <Popover title="系统公告" content={content} trigger="click" placement="bottomRight">
      <Badge dot={items.length > 0} color={important ? 'red' : palette.primary}>
        <Button type="text" shape="circle" aria-label="系统公告" icon={<BellOutlined />} />
      </Badge>
    </Popover>
  );
}
