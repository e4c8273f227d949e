// The workbench's welcome for a new customer.

import { useRouter } from 'next/navigation';
import { Card, Col, Row, Typography } from 'antd';
import { WELCOME_CARDS } from '@/lib/workspace/dashboard';
import * as palette from '@/lib/palette';
import { TONES } from './tones';

/** Shown to a new customer: the four areas, each a click away. */
export default function WelcomeCard() {
  const router = useRouter();
  return (
    <Card style={{ marginBottom: 16 }} data-testid="welcome-card">
      <Typography.Title level={4} style={{ marginTop: 0 }}>
        👋 欢迎使用Lumora AI
      </Typography.Title>
      <Typography.Paragraph type="secondary">
        四大功能模块，覆盖内容创作、智能招聘、智能获客与裂变增长，高级配置均可在电脑端完成：
      </Typography.Paragraph>
      <Row gutter={[16, 16]}>
        {WELCOME_CARDS.map((c) => (
          <Col xs={24} sm={12} lg={6} key={c.title}>
            <Card hoverable size="small" onClick={() => router.push(c.href)} style={{ borderTop: `3px solid ${TONES[c.tone]}` }}>
              <div style={{ fontWeight: 600 }}>{c.title}</div>
              <div style={{ color: palette.textSecondary, fontSize: 12 }}>{c.text}</div>
            </Card>
          </Col>
        ))}
      </Row>
    </Card>
  );
}
