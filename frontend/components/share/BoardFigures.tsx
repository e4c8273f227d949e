// The share board's headline figures.

import { Card, Col, Row, Statistic } from 'antd';
import { FIGURE_COLORS, formatCount, type BoardView } from '@/lib/share/rules';
import { readable } from '@/lib/contrast';

/** The four headline figures of the board. */
export default function BoardFigures({ figures }: { figures: BoardView }) {
  const items = [
    { title: '分享链接数', value: formatCount(figures.totalLinks), color: FIGURE_COLORS.links },
    { title: '总浏览量', value: formatCount(figures.totalViews), color: FIGURE_COLORS.views },
    { title: '独立访客', value: formatCount(figures.uniqueVisitors), color: FIGURE_COLORS.visitors },
    { title: '转化率', value: `${figures.conversionRate}%`, color: FIGURE_COLORS.conversion },
  ];
  return (
    <Row gutter={[16, 16]} style={{ marginBottom: 16 }}>
      {items.map((f) => (
        <Col key={f.title} xs={24} sm={12} lg={6}>
          <Card data-testid={`figure-${f.title}`}>
            <Statistic title={f.title} value={f.value} valueStyle={{ color: readable(f.color) }} />
          </Card>
        </Col>
      ))}
    </Row>
  );
}
