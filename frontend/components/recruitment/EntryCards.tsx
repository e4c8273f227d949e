// The recruitment board's ways into the other pages.

import Link from 'next/link';
import { Card, Col, Row } from 'antd';
import { RobotOutlined, SendOutlined, TeamOutlined } from '@ant-design/icons';
import * as palette from '@/lib/palette';

const ENTRIES = [
  { title: '发布新岗位', text: '一键发布到多个招聘平台', href: '/customer/recruitment/publish', icon: <SendOutlined /> },
  { title: 'AI 自动招聘', text: '智能搜索 & 自动沟通候选人', href: '/customer/recruitment/auto', icon: <RobotOutlined /> },
  { title: '候选人库', text: '查看真实搜索的候选人并跟进', href: '/customer/recruitment/candidates', icon: <TeamOutlined /> },
];

/** The board's three doors to the other recruitment pages. */
export default function EntryCards() {
  return (
    <Row gutter={[16, 16]} style={{ marginTop: 16 }}>
      {ENTRIES.map((e) => (
        <Col key={e.title} xs={24} md={8}>
          <Link href={e.href}>
            <Card hoverable>
              <div style={{ display: 'flex', alignItems: 'center', gap: 12 }}>
                <span style={{ fontSize: 28, color: palette.primary }}>{e.icon}</span>
                <div>
                  <div style={{ fontSize: 16, fontWeight: 600, color: palette.text }}>{e.title}</div>
                  <div style={{ color: palette.textSecondary, fontSize: 13 }}>{e.text}</div>
                </div>
              </div>
            </Card>
          </Link>
        </Col>
      ))}
    </Row>
  );
}
