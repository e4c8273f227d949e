// The help centre's guides.

import { Card, Steps, Typography } from 'antd';
import { GUIDES } from '@/lib/helpContent';

/** The step-by-step guides of the help centre. */
export default function HelpGuides() {
  return (
    <Card title="使用指南" style={{ height: '100%' }}>
      {GUIDES.map((g) => (
        <div key={g.title} style={{ marginBottom: 20 }}>
          <Typography.Title level={5}>{g.title}</Typography.Title>
          <Steps direction="vertical" size="small" current={-1} items={g.steps.map((s) => ({ title: s }))} />
        </div>
      ))}
    </Card>
  );
}
