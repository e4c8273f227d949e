'use client';

import { useEffect, useRef, useState } from 'react';
import { Avatar, Button, Card, Col, Divider, Drawer, Empty, Input, Row, Select, Spin, Tag, Tooltip, Typography } from 'antd';
import type { TextAreaRef } from 'antd/es/input/TextArea';
import { ClearOutlined, HistoryOutlined, PlusOutlined, RobotOutlined, SendOutlined, StopOutlined, UserOutlined } from '@ant-design/icons';
import PageContainer from '@/components/PageContainer';
import { resolveMediaUrl } from '@/lib/config';
import { getAuthToken } from '@/lib/session';
import {
  CHAT_MODELS,
  QUICK_QUESTIONS,
  conversationTitle,
  failureText,
  modelBadgeColor,
  readChatAnswer,
  type ChatMessage,
  type Conversation,
} from '@/lib/workspace/chat';
import * as palette from '@/lib/palette';

function newId(): string {
  if (typeof crypto !== 'undefined' && typeof crypto.randomUUID === 'function') return crypto.randomUUID();
  return `${Date.now().toString(16)}-${Math.random().toString(16).slice(2)}`;
}

const clock = (t: number) => new Date(t).toLocaleTimeString('zh-CN', { hour: '2-digit', minute: '2-digit' });

export default function AiChatPage() {
  const [conversations, setConversations] = useState<Conversation[]>([]);
  const [currentId, setCurrentId] = useState<string | null>(null);
  const [messages, setMessages] = useState<ChatMessage[]>([]);
  const [input, setInput] = useState('');
  const [waiting, setWaiting] = useState(false);
  const [modelKey, setModelKey] = useState('auto');
  const [historyOpen, setHistoryOpen] = useState(false);
  const [copied, setCopied] = useState<string | null>(null);
  const abortRef = useRef<AbortController | null>(null);
  const endRef = useRef<HTMLDivElement>(null);
  const inputRef = useRef<TextAreaRef>(null);
  const currentRef = useRef<string | null>(null);
  currentRef.current = currentId;

  useEffect(() => {
    endRef.current?.scrollIntoView?.({ behavior: 'smooth' });
  }, [messages, waiting]);

  useEffect(() => () => abortRef.current?.abort(), []);

  const focusInput = () => setTimeout(() => inputRef.current?.focus(), 0);

  const send = async () => {
    const text = input.trim();
    if (!text || waiting) return;
    const question: ChatMessage = { id: newId(), role: 'user', content: input, timestamp: Date.now() };
    const history = [...messages, question];
    setInput('');
    setWaiting(true);
    setMessages(history);

    let conversationId = currentId;
    if (conversationId) {
      setConversations((list) =>
        list.map((c) => (c.id === conversationId ? { ...c, messages: [...c.messages, question], updatedAt: Date.now() } : c)),
      );
    } else {
      conversationId = newId();
      const created: Conversation = {
        id: conversationId,
        title: conversationTitle(input),
        messages: [question],
        createdAt: Date.now(),
        updatedAt: Date.now(),
      };
      setConversations((list) => [created, ...list]);
      setCurrentId(conversationId);
      currentRef.current = conversationId;
    }

    const controller = new AbortController();
    abortRef.current = controller;
    try {
      const response = await fetch(resolveMediaUrl('/api/ai-chat/chat'), {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${getAuthToken() ?? ''}` },
        body: JSON.stringify({ messages: history.map((m) => ({ role: m.role, content: m.content })), modelKey, stream: false }),
        signal: controller.signal,
      });
      const body: unknown = response.ok ? await response.json().catch(() => null) : null;
      const outcome = readChatAnswer(response.ok, body);
      if (outcome.ok) {
        const answer: ChatMessage = {
          id: newId(),
          role: 'assistant',
          content: outcome.message,
          timestamp: Date.now(),
          model: outcome.modelName,
          provider: outcome.provider,
          isFallback: outcome.isFallback,
        };
        const owner = conversationId;
        if (currentRef.current === owner) setMessages((list) => [...list, answer]);
        setConversations((list) =>
          list.map((c) => (c.id === owner ? { ...c, messages: [...c.messages, answer], updatedAt: Date.now() } : c)),
        );
      } else {
        setMessages((list) => [...list, { id: newId(), role: 'assistant', content: failureText(outcome.error), timestamp: Date.now() }]);
      }
    } catch (e) {
      if (!controller.signal.aborted) {
        const text = e instanceof Error ? e.message : '';
        setMessages((list) => [...list, { id: newId(), role: 'assistant', content: failureText(text), timestamp: Date.now() }]);
      }
    } finally {
      if (abortRef.current === controller) abortRef.current = null;
      setWaiting(false);
    }
  };

  const stop = () => abortRef.current?.abort();

  const startNew = () => {
    setMessages([]);
    setCurrentId(null);
    focusInput();
  };

  const choose = (c: Conversation) => {
    setMessages(c.messages);
    setCurrentId(c.id);
    setHistoryOpen(false);
  };

  const removeConversation = (c: Conversation) => {
    setConversations((list) => list.filter((x) => x.id !== c.id));
    if (c.id === currentId) startNew();
  };

  const clear = () => {
    setMessages([]);
    if (currentId) setConversations((list) => list.map((c) => (c.id === currentId ? { ...c, messages: [] } : c)));
  };

  const copy = (m: ChatMessage) => {
    void navigator.clipboard?.writeText(m.content).catch(() => undefined);
    setCopied(m.id);
    setTimeout(() => setCopied((id) => (id === m.id ? null : id)), 2000);
  };

  const assistantAvatar = <Avatar style={{ background: palette.primary }} icon={<RobotOutlined />} />;

  return (
    <PageContainer
      title="商业助手"
      description="基于多模型混合的智能诊断与对话系统，帮助您进行商业诊断、营销策划、运营优化"
      breadcrumb={[{ title: '商业助手' }]}
      extra={
        <div style={{ display: 'flex', gap: 8 }}>
          <Select
            size="small"
            style={{ width: 160 }}
            value={modelKey}
            onChange={setModelKey}
            aria-label="模型选择"
            options={CHAT_MODELS.map((m) => ({ value: m.value, label: <Tooltip title={m.description} placement="left">{m.label}</Tooltip> }))}
          />
          <Button size="small" icon={<HistoryOutlined />} onClick={() => setHistoryOpen(true)}>
            历史
          </Button>
        </div>
      }
    >
      <Card styles={{ body: { display: 'flex', flexDirection: 'column', height: 'calc(100vh - 160px)', padding: 0 } }}>
        <div style={{ flex: 1, overflowY: 'auto', padding: 24 }}>
          {messages.length === 0 ? (
            <div style={{ maxWidth: 750, margin: '0 auto', textAlign: 'center' }}>
              <Avatar size={72} style={{ background: palette.primary }} icon={<RobotOutlined />} />
              <Typography.Title level={3}>欢迎使用Lumora商业助手</Typography.Title>
              <Typography.Paragraph type="secondary">我可以帮助您进行商业诊断、营销策划、运营优化等全方位的智能分析</Typography.Paragraph>
              <Divider>快捷提问</Divider>
              <Row gutter={[16, 16]}>
                {QUICK_QUESTIONS.map((q) => (
                  <Col span={12} key={q.title}>
                    <Card
                      hoverable
                      size="small"
                      style={{ textAlign: 'left' }}
                      onClick={() => {
                        setInput(q.text);
                        focusInput();
                      }}
                    >
                      <div style={{ fontWeight: 600 }}>{q.title}</div>
                      <Typography.Paragraph type="secondary" ellipsis={{ rows: 2 }} style={{ margin: 0 }}>
                        {q.text}
                      </Typography.Paragraph>
                    </Card>
                  </Col>
                ))}
              </Row>
            </div>
          ) : (
            <div style={{ maxWidth: 750, margin: '0 auto' }}>
              {messages.map((m) => {
                const mine = m.role === 'user';
                return (
                  <div
                    key={m.id}
                    data-testid={`chat-${m.role}`}
                    style={{ display: 'flex', gap: 8, flexDirection: mine ? 'row-reverse' : 'row', marginBottom: 16 }}
                  >
                    {mine ? <Avatar style={{ background: palette.green }} icon={<UserOutlined />} /> : assistantAvatar}
                    <div style={{ maxWidth: '80%', display: 'flex', flexDirection: 'column', alignItems: mine ? 'flex-end' : 'flex-start' }}>
                      <div
                        style={{
                          background: mine ? palette.primary : palette.white,
                          color: mine ? palette.white : palette.text,
                          border: mine ? 'none' : `1px solid ${palette.borderSoft}`,
                          padding: '10px 14px',
                          borderRadius: 12,
                          whiteSpace: 'pre-wrap',
                          wordBreak: 'break-word',
                        }}
                      >
                        {m.content}
                      </div>
                      <div style={{ fontSize: 12, color: palette.textSecondary, marginTop: 4, display: 'flex', gap: 6, alignItems: 'center' }}>
                        <span>{clock(m.timestamp)}</span>
                        {!mine && m.model ? (
                          <Tag color={modelBadgeColor(m.isFallback)} data-testid="model-badge">
                            {m.model}
                          </Tag>
                        ) : null}
                        {!mine ? (
                          <Button type="text" size="small" onClick={() => copy(m)}>
                            {copied === m.id ? '已复制' : '复制'}
                          </Button>
                        ) : null}
                      </div>
                    </div>
                  </div>
                );
              })}
              {waiting ? (
                <div style={{ display: 'flex', gap: 8, marginBottom: 16 }}>
                  {assistantAvatar}
                  <div style={{ background: palette.panel, padding: '10px 14px', borderRadius: 12 }}>
                    <Spin size="small" /> <span style={{ marginLeft: 8, color: palette.textSecondary }}>AI正在思考中...</span>
                  </div>
                </div>
              ) : null}
              <div ref={endRef} />
            </div>
          )}
        </div>
        <div style={{ borderTop: `1px solid ${palette.borderSoft}`, padding: 16 }}>
          <div style={{ display: 'flex', gap: 8, maxWidth: 750, margin: '0 auto', alignItems: 'flex-end' }}>
            <Input.TextArea
              ref={inputRef}
              autoSize={{ minRows: 1, maxRows: 4 }}
              placeholder="输入您的问题，AI将为您提供专业的分析和建议..."
              value={input}
              disabled={waiting}
              onChange={(e) => setInput(e.target.value)}
              onPressEnter={(e) => {
                if (e.shiftKey) return;
                e.preventDefault();
                void send();
              }}
            />
            {waiting ? (
              <Button danger icon={<StopOutlined />} onClick={stop}>
                停止
              </Button>
            ) : (
              <Button type="primary" icon={<SendOutlined />} disabled={!input.trim()} onClick={() => void send()}>
                发送
              </Button>
            )}
            {messages.length > 0 ? (
              <Tooltip title="清空对话">
                <Button icon={<ClearOutlined />} onClick={clear} aria-label="清空对话" />
              </Tooltip>
            ) : null}
          </div>
          <div style={{ textAlign: 'center', fontSize: 12, color: palette.textSecondary, marginTop: 6 }}>按 Enter 发送，Shift + Enter 换行</div>
        </div>
      </Card>
      <Drawer title="历史对话" width={360} open={historyOpen} onClose={() => setHistoryOpen(false)}>
        <Button type="primary" block icon={<PlusOutlined />} onClick={() => { startNew(); setHistoryOpen(false); }} style={{ marginBottom: 12 }}>
          新建对话
        </Button>
        {conversations.length === 0 ? (
          <Empty image={Empty.PRESENTED_IMAGE_SIMPLE} description="暂无历史对话" />
        ) : (
          conversations.map((c) => (
            <div
              key={c.id}
              data-testid="conversation"
              onClick={() => choose(c)}
              style={{
                padding: '8px 12px',
                borderRadius: 8,
                marginBottom: 6,
                cursor: 'pointer',
                background: c.id === currentId ? palette.layout : undefined,
                display: 'flex',
                justifyContent: 'space-between',
                alignItems: 'center',
              }}
            >
              <div style={{ minWidth: 0 }}>
                <Typography.Text ellipsis style={{ display: 'block', maxWidth: 220 }}>
                  {c.title || '新对话'}
                </Typography.Text>
                <span style={{ fontSize: 12, color: palette.textSecondary }}>
                  {c.messages.length}条消息 · {new Date(c.updatedAt).toLocaleString('zh-CN')}
                </span>
              </div>
              <Button
                type="text"
                danger
                size="small"
                onClick={(e) => {
                  e.stopPropagation();
                  removeConversation(c);
                }}
              >
                删除
              </Button>
            </div>
          ))
        )}
      </Drawer>
    </PageContainer>
  );
}
