// The recruitment pages' figure cards.

import type { ReactNode } from 'react';
import { Card, Col, Row, Statistic } from 'antd';

export interface Figure {
  title: string;
  value: number;
  suffix?: ReactNode;
  color?: string;
  /** Makes the card a door to another page. */
  onClick?: () => void;
}

/** One row of figure cards; each carries `figure-<title>` for the browser suite. */
export default function FigureCards({ figures }: { figures: Figure[] }) {
  return (
    <Row gutter={[16, 16]}>
      {figures.map((f) => (
        <Col key={f.title} xs={12} md={24 / figures.length}>
          <Card data-testid={`figure-${f.title}`} hoverable={!!f.onClick} onClick={f.onClick}>
            <Statistic title={f.title} value={f.value} suffix={f.suffix} valueStyle={f.color ? { color: f.color } : undefined} />
          </Card>
        </Col>
      ))}
    </Row>
  );
}
