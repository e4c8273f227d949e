// The agent workbench's greeting with the period's figures.

import { Button, Segmented, Space, Tag } from 'antd';
import { ReloadOutlined } from '@ant-design/icons';
import { PERIODS, periodBadge, todayLine, welcomeName } from '@/lib/agent/rules';
import type { AgentStatistics, Period } from '@/lib/endpoints/agent';
import * as palette from '@/lib/palette';
import type { UserInfo } from '@/lib/session';

interface Props {
  user: UserInfo | null;
  period: Period;
  stats: AgentStatistics;
  /** The figures could not be read: no badge made of zeros. */
  failed?: boolean;
  onPeriod: (p: Period) => void;
  onReload: () => void;
}

export default function WorkbenchBanner({ user, period, stats, failed = false, onPeriod, onReload }: Props) {
  const badge = failed ? null : periodBadge(period, stats);
  return (
    <div
      style={{
        background: `linear-gradient(135deg, ${palette.primaryDarker} 0%, ${palette.primary} 55%, ${palette.violetLight} 100%)`,
        borderRadius: 12,
        padding: '24px 28px',
        color: palette.white,
        marginBottom: 20,
        display: 'flex',
        justifyContent: 'space-between',
        alignItems: 'center',
        flexWrap: 'wrap',
        gap: 16,
      }}
    >
      <div>
        <h1 style={{ fontSize: 24, fontWeight: 600, margin: 0, color: palette.white }}>欢迎回来，{welcomeName(user)}</h1>
        <div style={{ marginTop: 6, color: palette.onDarkStrong }}>{todayLine(new Date())}</div>
        {badge ? (
          <Tag data-testid="period-badge" style={{ marginTop: 10, background: palette.onDarkFaint, color: palette.white, border: 'none' }}>
            {badge}
          </Tag>
        ) : null}
      </div>
      <Space>
        <Segmented<Period> aria-label="统计周期" tabIndex={-1} value={period} onChange={onPeriod} options={PERIODS.map((p) => ({ value: p.value, label: p.label }))} />
        <Button icon={<ReloadOutlined />} onClick={onReload}>
          刷新
        </Button>
      </Space>
    </div>
  );
}
