// Proportional bars for the usage page.

import { Empty } from 'antd';
import { barShares } from '@/lib/admin/system';
import * as palette from '@/lib/palette';

export interface Bar {
  label: string;
  value: number;
  text: string;
}

/** Proportional horizontal bars: enough for a week's trend or a handful of providers. */
export default function UsageBars({ bars, color = palette.primary, emptyText }: { bars: Bar[]; color?: string; emptyText: string }) {
  if (bars.length === 0) return <Empty image={Empty.PRESENTED_IMAGE_SIMPLE} description={emptyText} />;
  const shares = barShares(bars.map((b) => b.value));
  return (
    <div style={{ display: 'flex', flexDirection: 'column', gap: 10 }}>
      {bars.map((b, i) => (
        <div key={b.label} style={{ display: 'grid', gridTemplateColumns: '110px 1fr 110px', alignItems: 'center', gap: 8 }}>
          <span style={{ color: palette.textSecondary, fontSize: 13, overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' }}>{b.label}</span>
          <div style={{ background: palette.lavenderTint, borderRadius: 4, height: 14 }}>
            <div style={{ width: `${shares[i]}%`, minWidth: b.value > 0 ? 3 : 0, height: '100%', background: color, borderRadius: 4 }} />
          </div>
          <span style={{ fontSize: 13, textAlign: 'right' }}>{b.text}</span>
        </div>
      ))}
    </div>
  );
}
