import type { ReactNode } from 'react';
import { Card, Progress, Typography } from 'antd';

/** The running generation: its progress bar, its status line and what the composition reports. */
export default function FactoryProgressCard({ percent, status, children }: { percent: number; status: string; children?: ReactNode }) {
  return (
    <Card style={{ marginTop: 16, maxWidth: 800 }} data-testid="factory-progress">
      <Progress percent={percent} status="active" />
      <Typography.Text type="secondary">{status}</Typography.Text>
      {children}
    </Card>
  );
}
