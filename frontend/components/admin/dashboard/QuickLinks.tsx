// The dashboard's shortcuts into the back office.

import Link from 'next/link';
import { Card, Col, Row } from 'antd';
import { CustomerServiceOutlined, SolutionOutlined, TeamOutlined } from '@ant-design/icons';
import * as palette from '@/lib/palette';

const LINKS = [
  { label: '客户管理', href: '/admin/tenants', icon: <TeamOutlined /> },
  { label: '代理商管理', href: '/admin/agents', icon: <SolutionOutlined /> },
  { label: '工单处理', href: '/admin/tickets', icon: <CustomerServiceOutlined /> },
];

export default function QuickLinks() {
  return (
    <Card title="快捷入口">
      <Row gutter={16}>
        {LINKS.map((l) => (
          <Col span={8} key={l.href}>
            <Link
              href={l.href}
              style={{ display: 'block', textAlign: 'center', padding: '16px 0', borderRadius: 8, background: palette.lavender, color: palette.primaryDeep }}
            >
              <div style={{ fontSize: 24 }}>{l.icon}</div>
              {l.label}
            </Link>
          </Col>
        ))}
      </Row>
    </Card>
  );
}
