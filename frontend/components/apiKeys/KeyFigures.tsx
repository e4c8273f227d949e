// The keys page's figures.

import { Card, Col, Row, Statistic } from 'antd';
import type { KeyFigures as Figures } from '@/lib/apiKeys/rules';
import * as palette from '@/lib/palette';

export default function KeyFigures({ figures }: { figures: Figures }) {
  return (
    <Row gutter={16} style={{ marginBottom: 16 }}>
      <Col xs={24} md={8}>
        <Card>
          <Statistic title="已配置 Key" value={figures.active} suffix={`/ ${figures.total}`} />
        </Card>
      </Col>
      <Col xs={24} md={8}>
        <Card>
          <Statistic title="累计调用次数" value={figures.usage} />
        </Card>
      </Col>
      <Col xs={24} md={8}>
        <Card>
          <Statistic
            title="AI功能状态"
            value={figures.ready ? '已就绪' : '未配置'}
            valueStyle={{ color: figures.ready ? palette.green : palette.textMuted }}
          />
        </Card>
      </Col>
    </Row>
  );
}
