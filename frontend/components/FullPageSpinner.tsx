'use client';

// The spinner shown while a whole page waits for its session.

import { Spin } from 'antd';
import * as palette from '@/lib/palette';

export default function FullPageSpinner({ tip }: { tip?: string }) {
  return (
    <div
      data-testid="page-spinner"
      style={{ minHeight: '100vh', display: 'flex', flexDirection: 'column', alignItems: 'center', justifyContent: 'center', gap: 12 }}
    >
      <Spin size="large" />
      {tip ? <div style={{ color: palette.textSecondary }}>{tip}</div> : null}
    </div>
  );
}
