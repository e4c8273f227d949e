// The agent workbench's figure cards and business lines.

import type { ReactNode } from 'react';
import { Card, Col, Row } from 'antd';
import { BarChartOutlined, FileImageOutlined, SendOutlined, ShareAltOutlined, SolutionOutlined, StarOutlined, TeamOutlined, ThunderboltOutlined, UserOutlined } from '@ant-design/icons';
import { LINE_COLOURS, metricValue, newCustomersLine, pendingTicketsLine } from '@/lib/agent/rules';
import type { AgentStatistics, BusinessLine, Period } from '@/lib/endpoints/agent';
import FigureCard from '@/components/FigureCard';
import * as palette from '@/lib/palette';
import { readable } from '@/lib/contrast';

const LINE_ICONS: Record<string, ReactNode> = {
  sparkles: <StarOutlined />,
  briefcase: <SolutionOutlined />,
  thunderbolt: <ThunderboltOutlined />,
  share: <ShareAltOutlined />,
};

/** One card per business line, four a row, at most three metrics each. */
export function BusinessLineCards({ lines }: { lines: BusinessLine[] }) {
  return (
    <Row gutter={[16, 16]} style={{ marginBottom: 20 }}>
      {lines.map((line, i) => {
        const colour = LINE_COLOURS[i % LINE_COLOURS.length];
        return (
          <Col xs={24} sm={12} lg={6} key={`${line.name}-${i}`}>
            <Card data-testid={`line-${line.name}`} style={{ height: '100%', borderTop: `3px solid ${colour}` }}>
              <div style={{ color: readable(colour), fontWeight: 600, fontSize: 16, marginBottom: 12 }}>
                <span style={{ marginRight: 8 }}>{LINE_ICONS[line.icon] ?? <BarChartOutlined />}</span>
                {line.name}
              </div>
              {(line.metrics ?? []).slice(0, 3).map((m) => (
                <div key={m.label} style={{ display: 'flex', justifyContent: 'space-between', padding: '4px 0' }}>
                  <span style={{ color: palette.textSecondary }}>{m.label}</span>
                  <span>
                    <b style={{ fontSize: 16 }}>{metricValue(m.value)}</b>
                    {m.unit ? <span style={{ color: palette.textSecondary, marginLeft: 4 }}>{m.unit}</span> : null}
                  </span>
                </div>
              ))}
            </Card>
          </Col>
        );
      })}
    </Row>
  );
}

/** The four figures shown when no business line is known. */
export function WorkbenchFigureCards({ period, stats }: { period: Period; stats: AgentStatistics }) {
  return (
    <div style={{ marginBottom: 20 }}>
      <Row gutter={[16, 16]}>
        <Col xs={24} sm={12} lg={6}>
          <FigureCard label="客户总数" value={stats.totalCustomers} icon={<TeamOutlined />} color={palette.primary} footer={newCustomersLine(period, stats)} />
        </Col>
        <Col xs={24} sm={12} lg={6}>
          <FigureCard label="活跃客户" value={stats.activeCustomers} icon={<UserOutlined />} color={palette.green} footer={` 已冻结 ${stats.disabledCustomers} 个`} />
        </Col>
        <Col xs={24} sm={12} lg={6}>
          <FigureCard label="素材总量" value={stats.totalMaterials} icon={<FileImageOutlined />} color={palette.cyan} />
        </Col>
        <Col xs={24} sm={12} lg={6}>
          <FigureCard label="发布总量" value={stats.totalPublished} icon={<SendOutlined />} color={palette.orange} />
        </Col>
      </Row>
    </div>
  );
}

/** The pending tickets line, shown under either kind of cards. */
export function PendingTicketsLine({ period, stats }: { period: Period; stats: AgentStatistics }) {
  return (
    <div data-testid="pending-tickets" style={{ color: palette.textSecondary, marginBottom: 20 }}>
      {pendingTicketsLine(period, stats)}
    </div>
  );
}
