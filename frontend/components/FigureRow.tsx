// A row of figure cards over a list, sized by how many figures it holds.

import { Col, Row } from 'antd';
import FigureCard, { type FigureCardProps } from '@/components/FigureCard';

export type Figure = Omit<FigureCardProps, 'loading'>;

interface Props {
  items: Figure[];
  /** The figures' source is still loading: each card holds a placeholder. */
  loading?: boolean;
  /**
   * The figures' source could not be read: no row at all, since figures made of a failed load
   * would read as zeros. The page says what failed where the source is shown.
   */
  failed?: boolean;
}

export default function FigureRow({ items, loading = false, failed = false }: Props) {
  if (failed) return null;
  const span = Math.max(6, Math.floor(24 / Math.max(items.length, 1)));
  return (
    <Row gutter={[16, 16]} style={{ marginBottom: 16 }}>
      {items.map((item) => (
        <Col key={item.label} xs={12} md={span}>
          <FigureCard {...item} loading={loading} />
        </Col>
      ))}
    </Row>
  );
}
