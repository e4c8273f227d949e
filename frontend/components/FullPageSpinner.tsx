'use client';

import { Spin } from 'antd';

export default function FullPageSpinner({ tip }: { tip?: string }) {
  return (
    <div
      data-testid="page-spinner"
      style={{ minHeight: '100vh', display: 'flex', flexDirection: 'column', alignItems: 'center', justifyContent: 'center', gap: 12 }}
    >
      <Spin size="large" />
      {tip ? <div style={{ color: '#5D5873' }}>{tip}</div> : null}
    </div>
  );
}
