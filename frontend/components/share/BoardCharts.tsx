// The share board's daily views and visitors.

import { Card, Empty, Tooltip } from 'antd';
import * as palette from '@/lib/palette';
import { CHART_HEIGHT, LINK_BAR_MIN_PX, deviceBars, formatCount, linkBars, trendBars, type BoardView } from '@/lib/share/rules';
import { readable } from '@/lib/contrast';

const VIEWS_GRADIENT = `linear-gradient(180deg, ${palette.violetLight} 0%, ${palette.primary} 100%)`;
const VISITORS_GRADIENT = `linear-gradient(180deg, ${palette.green}88 0%, ${palette.green} 100%)`;

function Legend({ color, label }: { color: string; label: string }) {
  return (
    <span style={{ display: 'inline-flex', alignItems: 'center', gap: 4, marginLeft: 12, fontSize: 12, color: palette.textSecondary }}>
      <span style={{ width: 10, height: 10, borderRadius: 2, background: color }} />
      {label}
    </span>
  );
}

/** Views and visitors per day, each bar against the largest value of all days. */
export function TrendCard({ trend }: { trend: BoardView['trend'] }) {
  const points = trendBars(trend);
  return (
    <Card
      title="浏览趋势"
      extra={
        <span>
          <Legend color={palette.primary} label="浏览量" />
          <Legend color={palette.green} label="访客" />
        </span>
      }
    >
      {points.length === 0 ? (
        <Empty image={Empty.PRESENTED_IMAGE_SIMPLE} />
      ) : (
        <div style={{ overflowX: 'auto' }}>
          <div style={{ display: 'flex', alignItems: 'flex-end', gap: 12, minHeight: CHART_HEIGHT + 28, paddingTop: 8 }}>
            {points.map((p, i) => (
              <div key={`${p.label}-${i}`} data-testid="trend-point" style={{ display: 'flex', flexDirection: 'column', alignItems: 'center', flex: '0 0 auto' }}>
                <div style={{ display: 'flex', alignItems: 'flex-end', gap: 2, height: CHART_HEIGHT }}>
                  <Tooltip title={`浏览量: ${p.views}`}>
                    <div data-testid="trend-bar" style={{ width: 20, height: p.viewsHeight, background: VIEWS_GRADIENT, borderRadius: '4px 4px 0 0' }} />
                  </Tooltip>
                  <Tooltip title={`访客: ${p.visitors}`}>
                    <div data-testid="trend-bar" style={{ width: 20, height: p.visitorsHeight, background: VISITORS_GRADIENT, borderRadius: '4px 4px 0 0' }} />
                  </Tooltip>
                </div>
                <div style={{ fontSize: 12, color: palette.textSecondary, marginTop: 6 }}>{p.label}</div>
              </div>
            ))}
          </div>
        </div>
      )}
    </Card>
  );
}

/** One bar per device kind, against the most frequent one. */
export function DeviceCard({ devices }: { devices: BoardView['deviceBreakdown'] }) {
  const bars = deviceBars(devices);
  return (
    <Card title="设备分布" style={{ height: '100%' }}>
      {bars.length === 0 ? (
        <Empty image={Empty.PRESENTED_IMAGE_SIMPLE} />
      ) : (
        <div style={{ display: 'flex', alignItems: 'flex-end', justifyContent: 'space-around', gap: 16 }}>
          {bars.map((d) => (
            <div key={d.device} data-testid="device-bar" style={{ display: 'flex', flexDirection: 'column', alignItems: 'center' }}>
              <div style={{ fontSize: 12, fontWeight: 600, color: readable(d.color), marginBottom: 4 }}>{d.percentage}%</div>
              <div style={{ height: CHART_HEIGHT, display: 'flex', alignItems: 'flex-end' }}>
                <div style={{ width: 44, height: d.height, background: d.color, borderRadius: '6px 6px 0 0' }} />
              </div>
              <div style={{ marginTop: 6 }}>{d.device}</div>
              <div style={{ fontSize: 12, color: palette.textSecondary }}>{formatCount(d.count)}</div>
            </div>
          ))}
        </div>
      )}
    </Card>
  );
}

/** The most viewed links in the order given, with gold, silver and bronze badges. */
export function TopLinksCard({ links }: { links: BoardView['topLinks'] }) {
  const bars = linkBars(links);
  return (
    <Card title="热门链接 Top 5" style={{ height: '100%' }}>
      {bars.length === 0 ? (
        <Empty image={Empty.PRESENTED_IMAGE_SIMPLE} />
      ) : (
        bars.map((l) => (
          <div key={`${l.rank}-${l.title}`} data-testid="top-link" style={{ marginBottom: 14 }}>
            <div style={{ display: 'flex', alignItems: 'center', gap: 8, marginBottom: 6 }}>
              <span
                style={{
                  width: 22,
                  height: 22,
                  borderRadius: '50%',
                  background: l.badge,
                  color: l.rank <= 3 ? palette.white : palette.textGrey,
                  fontSize: 12,
                  fontWeight: 600,
                  display: 'inline-flex',
                  alignItems: 'center',
                  justifyContent: 'center',
                  flex: '0 0 auto',
                }}
              >
                {l.rank}
              </span>
              <span style={{ flex: 1, overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' }}>{l.title}</span>
              <span style={{ color: palette.textSecondary }}>{formatCount(l.views)}</span>
            </div>
            <div style={{ height: 6, background: palette.panel, borderRadius: 3 }}>
              <div style={{ width: `${l.widthPercent}%`, minWidth: LINK_BAR_MIN_PX, height: 6, background: palette.primary, borderRadius: 3 }} />
            </div>
          </div>
        ))
      )}
    </Card>
  );
}
