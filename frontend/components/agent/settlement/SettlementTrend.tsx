// The agent's earnings over the last six months.

import { Card, Empty } from 'antd';
import { moneyText, trendBars } from '@/lib/agent/rules';
import type { SettlementMonth } from '@/lib/endpoints/agent';
import * as palette from '@/lib/palette';

/** "近6个月收益趋势": one bar a month, scaled to the largest. */
export default function SettlementTrend({ trend }: { trend: SettlementMonth[] }) {
  const bars = trendBars(trend);
  return (
    <Card title="近6个月收益趋势" style={{ marginBottom: 16 }}>
      {bars.length === 0 ? (
        <Empty image={Empty.PRESENTED_IMAGE_SIMPLE} description="暂无收益数据" />
      ) : (
        <div style={{ display: 'flex', alignItems: 'flex-end', gap: 24, height: 200, padding: '0 12px' }}>
          {bars.map((b) => (
            <div key={b.month} data-testid={`trend-${b.month}`} style={{ flex: 1, textAlign: 'center' }}>
              <div style={{ fontSize: 12, color: palette.textSecondary, marginBottom: 4 }}>{moneyText(b.amount)}</div>
              <div
                style={{
                  height: Math.max(2, b.percent * 1.4),
                  background: `linear-gradient(180deg, ${palette.violetLight}, ${palette.primary})`,
                  borderRadius: '6px 6px 0 0',
                }}
              />
              <div style={{ fontSize: 12, marginTop: 6 }}>{b.month}</div>
            </div>
          ))}
        </div>
      )}
    </Card>
  );
}
