'use client';

import { useMemo, useState } from 'react';
import dynamic from 'next/dynamic';
import { Button, Card, Col, Collapse, Empty, Input, Row, Segmented, Typography } from 'antd';
import { CustomerServiceOutlined, SendOutlined } from '@ant-design/icons';
import { cannedReply, FAQ_CATEGORIES, FAQS } from '@/lib/helpContent';
import * as palette from '@/lib/palette';

// The guides and the contact form sit below the questions; their code follows the page's.
const HelpGuides = dynamic(() => import('@/components/help/HelpGuides'));
const HelpContact = dynamic(() => import('@/components/help/HelpContact'));

interface ChatLine {
  from: 'me' | 'bot';
  text: string;
}

export default function HelpPage() {
  const [category, setCategory] = useState<string>('全部');
  const [query, setQuery] = useState('');
  const [chat, setChat] = useState<ChatLine[]>([{ from: 'bot', text: '您好，我是 LumoraAI 帮助助手，请问有什么可以帮您？' }]);
  const [draft, setDraft] = useState('');

  const faqs = useMemo(
    () => FAQS.filter((f) => (category === '全部' || f.category === category) && (!query || f.question.includes(query) || f.answer.includes(query))),
    [category, query],
  );

  const ask = () => {
    const text = draft.trim();
    if (!text) return;
    setChat((c) => [...c, { from: 'me', text }, { from: 'bot', text: cannedReply(text) }]);
    setDraft('');
  };

  return (
    <div>
      <Typography.Title level={1} style={{ marginTop: 0, fontSize: 30 }}>帮助中心</Typography.Title>
      <Card id="faq" title="常见问题" style={{ marginBottom: 24 }}>
        <Input.Search placeholder="搜索问题关键词" allowClear onSearch={setQuery} onChange={(e) => setQuery(e.target.value)} style={{ maxWidth: 360, marginBottom: 12 }} />
        <div style={{ marginBottom: 16 }}>
          <Segmented aria-label="问题分类" tabIndex={-1} options={['全部', ...FAQ_CATEGORIES]} value={category} onChange={(v) => setCategory(String(v))} />
        </div>
        {faqs.length === 0 ? (
          <Empty description="没有找到相关问题" />
        ) : (
          <Collapse items={faqs.map((f) => ({ key: f.question, label: f.question, children: <p style={{ margin: 0 }}>{f.answer}</p> }))} />
        )}
      </Card>

      <Row gutter={[24, 24]}>
        <Col xs={24} lg={12}>
          <HelpGuides />
        </Col>
        <Col xs={24} lg={12}>
          <Card title={<span><CustomerServiceOutlined /> 智能问答</span>}>
            <div style={{ height: 240, overflowY: 'auto', background: palette.lavender, borderRadius: 8, padding: 12, marginBottom: 12 }}>
              {chat.map((line, i) => (
                <div key={i} style={{ textAlign: line.from === 'me' ? 'right' : 'left', margin: '6px 0' }}>
                  <span style={{ display: 'inline-block', maxWidth: '85%', padding: '6px 10px', borderRadius: 8, background: line.from === 'me' ? palette.primary : palette.white, color: line.from === 'me' ? palette.white : palette.text }}>
                    {line.text}
                  </span>
                </div>
              ))}
            </div>
            <div style={{ display: 'flex', gap: 8 }}>
              <Input value={draft} onChange={(e) => setDraft(e.target.value)} onPressEnter={ask} placeholder="输入您的问题" />
              <Button type="primary" icon={<SendOutlined />} onClick={ask}>
                发送
              </Button>
            </div>
          </Card>
          <HelpContact />
        </Col>
      </Row>
    </div>
  );
}
