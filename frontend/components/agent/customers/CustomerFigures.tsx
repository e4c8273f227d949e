// The figure row above the agent's customer list.

import { Card, Col, Row } from 'antd';
import type { AgentStatistics } from '@/lib/endpoints/agent';
import * as palette from '@/lib/palette';
import { readable } from '@/lib/contrast';

const FIGURES = [
  { key: 'totalCustomers', label: '客户总数', color: palette.primary },
  { key: 'activeCustomers', label: '正常', color: readable(palette.green) },
  { key: 'disabledCustomers', label: '已冻结', color: readable(palette.red) },
  { key: 'newCustomersThisMonth', label: '本月新增', color: readable(palette.orange) },
] as const;

/** The four customer figures above the table. */
export default function CustomerFigures({ stats }: { stats: AgentStatistics }) {
  return (
    <Row gutter={16} style={{ marginBottom: 16 }}>
      {FIGURES.map((f) => (
        <Col xs={12} md={6} key={f.key}>
          <Card data-testid={`figure-${f.label}`} style={{ borderTop: `3px solid ${f.color}` }}>
            <div style={{ color: palette.textSecondary }}>{f.label}</div>
            <div style={{ fontSize: 26, fontWeight: 600, color: f.color }}>{stats[f.key]}</div>
          </Card>
        </Col>
      ))}
    </Row>
  );
}
