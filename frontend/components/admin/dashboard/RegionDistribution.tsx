// Agents by region as bars.

import { Card, Empty, Tag } from 'antd';
import { barWidth, regionShare } from '@/lib/admin/rules';
import type { RegionCount } from '@/lib/endpoints/admin';
import * as palette from '@/lib/palette';

/** One bar per region, the longest full width; the first three ranks in blue. */
export default function RegionDistribution({ regions, totalAgents }: { regions: RegionCount[]; totalAgents: number }) {
  const max = regions.reduce((m, r) => Math.max(m, r.value), 0);
  return (
    <Card title="代理商区域分布" style={{ height: '100%' }}>
      {regions.length === 0 ? (
        <Empty image={Empty.PRESENTED_IMAGE_SIMPLE} description="暂无代理商区域数据" />
      ) : (
        regions.map((r, i) => (
          <div key={r.name} data-testid={`region-${r.name}`} style={{ marginBottom: 12 }}>
            <div style={{ display: 'flex', justifyContent: 'space-between', marginBottom: 4 }}>
              <span>
                <Tag color={i < 3 ? 'blue' : undefined}>{i + 1}</Tag>
                {r.name}
              </span>
              <span style={{ color: palette.textSecondary }}>{regionShare(r.value, totalAgents)}</span>
            </div>
            <div style={{ height: 8, borderRadius: 4, background: palette.borderSoft }}>
              <div style={{ width: `${barWidth(r.value, max)}%`, height: 8, borderRadius: 4, background: palette.primary }} />
            </div>
          </div>
        ))
      )}
    </Card>
  );
}
