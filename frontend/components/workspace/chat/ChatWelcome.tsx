import { Avatar, Card, Col, Divider, Row, Typography } from 'antd';
import { RobotOutlined } from '@ant-design/icons';
import { QUICK_QUESTIONS } from '@/lib/workspace/chat';
import * as palette from '@/lib/palette';

/** The empty conversation: a greeting and quick questions that fill the input. */
export default function ChatWelcome({ onPick }: { onPick: (text: string) => void }) {
  return (
    <div style={{ maxWidth: 750, margin: '0 auto', textAlign: 'center' }}>
      <Avatar size={72} style={{ background: palette.primary }} icon={<RobotOutlined />} />
      <Typography.Title level={3}>欢迎使用Lumora商业助手</Typography.Title>
      <Typography.Paragraph type="secondary">我可以帮助您进行商业诊断、营销策划、运营优化等全方位的智能分析</Typography.Paragraph>
      <Divider>快捷提问</Divider>
      <Row gutter={[16, 16]}>
        {QUICK_QUESTIONS.map((q) => (
          <Col span={12} key={q.title}>
            <Card hoverable size="small" style={{ textAlign: 'left' }} onClick={() => onPick(q.text)}>
              <div style={{ fontWeight: 600 }}>{q.title}</div>
              <Typography.Paragraph type="secondary" ellipsis={{ rows: 2 }} style={{ margin: 0 }}>
                {q.text}
              </Typography.Paragraph>
            </Card>
          </Col>
        ))}
      </Row>
    </div>
  );
}
