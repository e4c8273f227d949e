// The workbench's six counters.

import { useRouter } from 'next/navigation';
import { Card, Col, Row } from 'antd';
import {
  ArrowUpOutlined,
  CustomerServiceOutlined,
  FileImageOutlined,
  RobotOutlined,
  ShareAltOutlined,
  TeamOutlined,
  ThunderboltOutlined,
} from '@ant-design/icons';
import { counters, type Counter, type CustomerSummary } from '@/lib/workspace/dashboard';
import { groupedNumber } from '@/lib/workspace/format';
import * as palette from '@/lib/palette';
import { TONES } from './tones';
import { CardSkeleton } from './CardSkeleton';
import { readable } from '@/lib/contrast';

const ICONS: Record<Counter['icon'], JSX.Element> = {
  materials: <FileImageOutlined />,
  ai: <RobotOutlined />,
  tickets: <CustomerServiceOutlined />,
  leads: <ThunderboltOutlined />,
  shares: <ShareAltOutlined />,
  candidates: <TeamOutlined />,
};

/** The six counters; a click opens the counter's area. */
export default function Counters({ summary, loading }: { summary: CustomerSummary; loading: boolean }) {
  const router = useRouter();
  return (
    <Row gutter={[16, 16]}>
      {counters(summary).map((c) => {
        const color = readable(TONES[c.tone]);
        return (
          <Col xs={24} sm={12} xl={8} xxl={4} key={c.label}>
            <Card hoverable onClick={() => router.push(c.href)} data-testid={`counter-${c.label}`}>
              {loading ? (
                <CardSkeleton />
              ) : (
                <>
                  <div style={{ display: 'flex', justifyContent: 'space-between', color: palette.textSecondary }}>
                    <span>{c.label}</span>
                    <span style={{ color, fontSize: 18 }}>{ICONS[c.icon]}</span>
                  </div>
                  <div style={{ fontSize: 28, fontWeight: 600, color, margin: '6px 0' }}>{groupedNumber(c.value)}</div>
                  <div style={{ fontSize: 12, color: palette.textSecondary }}>
                    {c.notes.map((n, i) =>
                      n.rising ? (
                        <span key={i} style={{ color: readable(TONES.success) }}>
                          <ArrowUpOutlined />
                          {n.text}
                        </span>
                      ) : (
                        <span key={i}>{n.text}</span>
                      ),
                    )}
                  </div>
                </>
              )}
            </Card>
          </Col>
        );
      })}
    </Row>
  );
}
