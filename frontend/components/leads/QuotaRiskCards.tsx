// The comment centre's quota and risk cards.

import { Alert, Card, Progress } from 'antd';
import type { PlatformLimit, Quota, RiskEntry } from '@/lib/endpoints/commentDelivery';
import { limitText, quotaBlockedText, quotaLook, riskSummary, SHORT_VIDEO_PLATFORMS } from '@/lib/leads/rules';
import * as palette from '@/lib/palette';

export function QuotaCard({ platform, quota, limits }: { platform?: string; quota: Quota | null; limits: PlatformLimit[] }) {
  const look = platform ? quotaLook(quota) : null;
  // The day's remainder means nothing while every account is held by the hour, the day or the breaker.
  const blocked = platform ? quotaBlockedText(quota) : null;
  return (
    <Card title="今日发送额度" data-testid="quota-card">
      {look && quota ? (
        <div>
          <div>{`当前平台今日已发 ${quota.used} / ${quota.limit} 条`}</div>
          {blocked ? (
            <div style={{ color: palette.red }} data-testid="quota-blocked">
              {blocked}
            </div>
          ) : (
            <div style={{ color: palette.textSecondary }}>{`剩余 ${quota.remaining} 条`}</div>
          )}
          <Progress aria-label="今日发送额度" percent={look.percent} status={look.failed || blocked ? 'exception' : 'normal'} />
        </div>
      ) : blocked ? (
        <div style={{ color: palette.red }} data-testid="quota-blocked">
          {blocked}
        </div>
      ) : (
        <div style={{ color: palette.textMuted }}>选择平台后显示今日额度</div>
      )}
      <div style={{ marginTop: 12, fontSize: 12, color: palette.textSecondary }}>
        <div>平台安全限额（每小时 / 每天）：</div>
        {SHORT_VIDEO_PLATFORMS.map((p) => (
          <div key={p.value}>
            {p.label}：{limitText(limits.find((l) => l.platform === p.value))}
          </div>
        ))}
      </div>
    </Card>
  );
}

export function RiskCard({ risk }: { risk: RiskEntry[] }) {
  const s = riskSummary(risk);
  return (
    <Card title="风控状态" data-testid="risk-card">
      {s.kind === 'broken' ? (
        <Alert type="error" showIcon message={s.title} description={s.detail} />
      ) : s.kind === 'none' ? (
        <div style={{ color: palette.textMuted }}>暂无账号，完成授权后自动监测</div>
      ) : (
        <Alert type="success" showIcon message="全部账号运行正常" description="系统持续监测删评/限流率，触发阈值后将自动暂停该平台发送。" />
      )}
    </Card>
  );
}
