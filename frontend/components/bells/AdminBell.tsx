'use client';

// The administrator's header bell.

import { useEffect, useState } from 'react';
import { Empty } from 'antd';
import VocabTag from '@/components/VocabTag';
import { useAuth } from '@/components/AuthProvider';
import { bellsApi, type Notice } from '@/lib/endpoints/bells';
import { NOTICE_TYPES, publishedAt } from '@/lib/bells/rules';
import * as palette from '@/lib/palette';
import Bell, { BellPanel, BellRow, secondary, small } from './Bell';

/** The administrator's bell: the latest notices to everyone. */
export default function AdminBell() {
  const { user } = useAuth();
  const ready = !!user;
  const [items, setItems] = useState<Notice[]>([]);

  useEffect(() => {
    if (!ready) return;
    bellsApi
      .notices('all')
      .then(setItems)
      .catch(() => setItems([]));
  }, [ready]);

  const important = items.some((a) => a.type === 'important');
  const content = (
    <BellPanel width={360} maxHeight={400}>
      {items.length === 0 ? (
        <Empty image={Empty.PRESENTED_IMAGE_SIMPLE} description="暂无系统公告" />
      ) : (
        items.map((a, i) => {
          const at = publishedAt(a.publishedAt);
          return (
            <BellRow key={a.id ?? i} divided={i > 0}>
              <div>
                <VocabTag vocabulary={NOTICE_TYPES} value={a.type ?? ''} fallback={NOTICE_TYPES[0]} />
                <strong>{a.title}</strong>
              </div>
              {a.content ? <div style={{ ...secondary, marginTop: 4 }}>{a.content}</div> : null}
              {at ? <div style={small}>{at}</div> : null}
            </BellRow>
          );
        })
      )}
    </BellPanel>
  );
  return (
    <Bell label="系统公告" title="系统公告" content={content} badge={{ dot: items.length > 0, color: important ? 'red' : palette.primary }} />
  );
}
