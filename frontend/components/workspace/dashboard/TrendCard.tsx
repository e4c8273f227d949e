// The workbench's trend card, with the chart loaded alongside.

import { useState } from 'react';
import dynamic from 'next/dynamic';
import { Card, Empty, Segmented } from 'antd';
import { trendWindow, type TrendPoint } from '@/lib/workspace/dashboard';
import { CardSkeleton } from './CardSkeleton';

// The chart library is the largest part of the workbench; it arrives while the figures load.
export const loadTrendChart = () => import('@/components/workspace/TrendChart');
const TrendChart = dynamic(loadTrendChart, {
  ssr: false,
  loading: () => <div style={{ height: 300 }} />,
});

/** New materials per day over the last 7 or 30 days. */
export default function TrendCard({ trend, loading }: { trend: TrendPoint[]; loading: boolean }) {
  const [span, setSpan] = useState<7 | 30>(7);
  const points = trendWindow(trend, span);
  return (
    <Card
      title="素材增长趋势"
      extra={
        <Segmented
          aria-label="统计天数"
          tabIndex={-1}
          size="small"
          value={span}
          onChange={(v) => setSpan(v as 7 | 30)}
          options={[
            { label: '7天', value: 7 },
            { label: '30天', value: 30 },
          ]}
        />
      }
    >
      {loading ? (
        <CardSkeleton />
      ) : points.length === 0 ? (
        <Empty image={Empty.PRESENTED_IMAGE_SIMPLE} description="暂无趋势数据，开始创作素材后将显示" />
      ) : (
        <TrendChart points={points} />
      )}
    </Card>
  );
}
