// The workbench's activities of today.

import { Card, Empty, Tag } from 'antd';
import { activityTag, type Activity } from '@/lib/workspace/dashboard';
import * as palette from '@/lib/palette';
import { CardSkeleton } from './CardSkeleton';
import { readable } from '@/lib/contrast';

/** Today's first ten activities. */
export default function ActivityCard({ activities, loading }: { activities: Activity[]; loading: boolean }) {
  return (
    <Card title="今日活动" style={{ height: '100%' }}>
      {loading ? (
        <CardSkeleton />
      ) : activities.length === 0 ? (
        <Empty image={Empty.PRESENTED_IMAGE_SIMPLE} description="今日暂无活动" />
      ) : (
        // A scrolling list takes the keyboard's focus, so it can be scrolled without a mouse.
        <div role="region" aria-label="今日活动" tabIndex={0} style={{ maxHeight: 300, overflowY: 'auto' }}>
          {activities.slice(0, 10).map((a, i) => {
            const tag = activityTag(a.type);
            return (
              <div key={i} style={{ display: 'flex', gap: 8, alignItems: 'center', padding: '6px 0' }}>
                <Tag color={readable(tag.color)}>{tag.label}</Tag>
                <span style={{ flex: 1 }}>{a.content}</span>
                <span style={{ color: palette.textSecondary, fontSize: 12 }}>{a.time}</span>
              </div>
            );
          })}
        </div>
      )}
    </Card>
  );
}
