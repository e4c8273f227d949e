// The business assistant's empty conversation.

import { Avatar, Card, Col, Divider, Row } from 'antd';
import { RobotOutlined } from '@ant-design/icons';
import { QUICK_QUESTIONS } from '@/lib/workspace/chat';
import * as palette from '@/lib/palette';

const twoLines = { display: '-webkit-box', WebkitLineClamp: 2, WebkitBoxOrient: 'vertical' as const, overflow: 'hidden' };

/** The empty conversation: a greeting and quick questions that fill the input. */
export default function ChatWelcome({ onPick }: { onPick: (text: string) => void }) {
  return (
    <div style={{ maxWidth: 750, margin: '0 auto', textAlign: 'center' }}>
      <Avatar size={72} style={{ background: palette.primary }} icon={<RobotOutlined />} />
      <h3 style={{ fontSize: 24, fontWeight: 600, lineHeight: 1.33, color: palette.text, margin: '0.5em 0' }}>欢迎使用Lumora商业助手</h3>
      <p style={{ color: palette.textSecondary, margin: '0 0 1em' }}>我可以帮助您进行商业诊断、营销策划、运营优化等全方位的智能分析</p>
      <Divider>快捷提问</Divider>
      <Row gutter={[16, 16]}>
        {QUICK_QUESTIONS.map((q) => (
          <Col span={12} key={q.title}>
            <Card hoverable size="small" style={{ textAlign: 'left' }} onClick={() => onPick(q.text)}>
              <div style={{ fontWeight: 600 }}>{q.title}</div>
              <p style={{ ...twoLines, color: palette.textSecondary, margin: 0 }}>{q.text}</p>
            </Card>
          </Col>
        ))}
      </Row>
    </div>
  );
}
