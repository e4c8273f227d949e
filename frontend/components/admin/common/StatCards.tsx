// A row of figure cards over an administrator list.

import type { ReactNode } from 'react';
import { Card, Col, Row } from 'antd';
import * as palette from '@/lib/palette';

export interface StatCard {
  title: string;
  value: ReactNode;
  suffix?: string;
  color?: string;
  icon?: ReactNode;
}

/** A row of figure cards over an administrator list (plain markup: no Statistic component needed). */
export default function StatCards({ items }: { items: StatCard[] }) {
  const span = Math.max(6, Math.floor(24 / Math.max(items.length, 1)));
  return (
    <Row gutter={[16, 16]} style={{ marginBottom: 16 }}>
      {items.map((it) => (
        <Col key={it.title} xs={12} md={span}>
          <Card size="small" styles={{ body: { padding: '16px 20px' } }}>
            <div style={{ display: 'flex', alignItems: 'center', justifyContent: 'space-between' }}>
              <div>
                <div style={{ color: palette.textSecondary, fontSize: 13 }}>{it.title}</div>
                <div style={{ fontSize: 26, fontWeight: 600, color: it.color ?? palette.text, lineHeight: 1.4 }}>
                  {it.value}
                  {it.suffix ? <span style={{ fontSize: 14, fontWeight: 400, marginLeft: 4 }}>{it.suffix}</span> : null}
                </div>
              </div>
              {it.icon ? <div style={{ fontSize: 28, color: it.color ?? palette.primary, opacity: 0.8 }}>{it.icon}</div> : null}
            </div>
          </Card>
        </Col>
      ))}
    </Row>
  );
}
