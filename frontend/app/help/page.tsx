'use client';

import { useMemo, useState } from 'react';
import { useRouter } from 'next/navigation';
import { Button, Card, Col, Collapse, Empty, Form, Input, Row, Segmented, Steps, Typography } from 'antd';
import { CustomerServiceOutlined, SendOutlined } from '@ant-design/icons';
import { useAuth } from '@/components/AuthProvider';
import { ticketsApi } from '@/lib/endpoints/tickets';
import { cannedReply, FAQ_CATEGORIES, FAQS, GUIDES } from '@/lib/helpContent';
import { CONTACT_LINES } from '@/lib/site';
import { toast } from '@/lib/toast';
import * as palette from '@/lib/palette';

interface ChatLine {
  from: 'me' | 'bot';
  text: string;
}

interface ContactValues {
  title: string;
  content: string;
}

export default function HelpPage() {
  const router = useRouter();
  const { user } = useAuth();
  const [category, setCategory] = useState<string>('全部');
  const [query, setQuery] = useState('');
  const [chat, setChat] = useState<ChatLine[]>([{ from: 'bot', text: '您好，我是 LumoraAI 帮助助手，请问有什么可以帮您？' }]);
  const [draft, setDraft] = useState('');
  const [sending, setSending] = useState(false);
  const [contactForm] = Form.useForm<ContactValues>();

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

  const submitContact = async (values: ContactValues) => {
    if (!user) {
      toast.info('请先登录，留言将以工单形式提交，便于我们跟进回复');
      router.push('/login');
      return;
    }
    setSending(true);
    try {
      await ticketsApi.create({ title: values.title, content: values.content, category: 'other', priority: 'medium' });
      toast.success('留言已提交，可在“我的工单”中查看进度');
      contactForm.resetFields();
    } catch (error) {
      toast.error((error instanceof Error && error.message) || '提交失败');
    } finally {
      setSending(false);
    }
  };

  return (
    <div>
      <Typography.Title level={2} style={{ marginTop: 0 }}>帮助中心</Typography.Title>
      <Card id="faq" title="常见问题" style={{ marginBottom: 24 }}>
        <Input.Search placeholder="搜索问题关键词" allowClear onSearch={setQuery} onChange={(e) => setQuery(e.target.value)} style={{ maxWidth: 360, marginBottom: 12 }} />
        <div style={{ marginBottom: 16 }}>
          <Segmented options={['全部', ...FAQ_CATEGORIES]} value={category} onChange={(v) => setCategory(String(v))} />
        </div>
        {faqs.length === 0 ? (
          <Empty description="没有找到相关问题" />
        ) : (
          <Collapse items={faqs.map((f) => ({ key: f.question, label: f.question, children: <p style={{ margin: 0 }}>{f.answer}</p> }))} />
        )}
      </Card>

      <Row gutter={[24, 24]}>
        <Col xs={24} lg={12}>
          <Card title="使用指南" style={{ height: '100%' }}>
            {GUIDES.map((g) => (
              <div key={g.title} style={{ marginBottom: 20 }}>
                <Typography.Title level={5}>{g.title}</Typography.Title>
                <Steps direction="vertical" size="small" current={-1} items={g.steps.map((s) => ({ title: s }))} />
              </div>
            ))}
          </Card>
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
          <Card id="contact" title="联系我们" style={{ marginTop: 24 }}>
            {CONTACT_LINES.map((c) => (
              <p key={c.label} style={{ margin: '4px 0' }}>
                <strong>{c.label}：</strong>
                {c.value}
              </p>
            ))}
            <Form<ContactValues> form={contactForm} layout="vertical" onFinish={submitContact} style={{ marginTop: 12 }} name="help-contact">
              <Form.Item label="主题" name="title" rules={[{ required: true, message: '请输入主题' }]}>
                <Input placeholder="简要描述您的问题" maxLength={60} />
              </Form.Item>
              <Form.Item label="详细描述" name="content" rules={[{ required: true, message: '请输入详细描述' }]}>
                <Input.TextArea rows={4} maxLength={1000} showCount />
              </Form.Item>
              <Button type="primary" htmlType="submit" loading={sending}>
                提交留言
              </Button>
            </Form>
          </Card>
        </Col>
      </Row>
    </div>
  );
}
