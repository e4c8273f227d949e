// The figure row above the administrator's customer list.

import { Col, Row } from 'antd';
import FigureCard from '@/components/admin/common/FigureCard';
import type { PlatformFigures } from '@/lib/endpoints/admin';
import * as palette from '@/lib/palette';
import { readable } from '@/lib/contrast';

export default function CustomerFigures({ f }: { f: PlatformFigures }) {
  const items = [
    { label: '客户总数', value: f.totalCustomers, color: palette.primary },
    { label: '正常', value: f.activeCustomers, color: readable(palette.green) },
    { label: '已冻结', value: f.disabledCustomers, color: readable(palette.red) },
    { label: '本月新增', value: f.newCustomersThisMonth, color: readable(palette.orange) },
  ];
  return (
    <Row gutter={[16, 16]} style={{ marginBottom: 16 }}>
      {items.map((i) => (
        <Col xs={12} md={6} key={i.label}>
          <FigureCard label={i.label} value={i.value} color={i.color} />
        </Col>
      ))}
    </Row>
  );
}
