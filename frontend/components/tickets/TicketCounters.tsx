// Tickets per state.

import { Card, Col, Row } from 'antd';
import { countByState, type TicketRow } from '@/lib/tickets/rules';
import * as palette from '@/lib/palette';
import { readable } from '@/lib/contrast';

const COUNTERS = [
  { key: 'pending', label: '待处理', color: palette.primary },
  { key: 'processing', label: '处理中', color: palette.orange },
  { key: 'resolved', label: '已解决', color: palette.green },
  { key: 'closed', label: '已关闭', color: palette.grey },
] as const;

/** Tickets per state among the loaded rows. */
export default function TicketCounters({ rows }: { rows: TicketRow[] }) {
  const counts = countByState(rows);
  return (
    <Row gutter={16} style={{ marginBottom: 16 }}>
      {COUNTERS.map((c) => (
        <Col xs={12} md={6} key={c.key}>
          <Card style={{ borderTop: `3px solid ${c.color}` }} data-testid={`count-${c.key}`}>
            <div style={{ color: palette.textSecondary }}>{c.label}</div>
            <div style={{ fontSize: 26, fontWeight: 600, color: readable(c.color) }}>{counts[c.key]}</div>
          </Card>
        </Col>
      ))}
    </Row>
  );
}
