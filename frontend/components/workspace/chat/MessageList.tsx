// The open conversation's messages.

import { useEffect, useRef } from 'react';
import Link from 'next/link';
import { Avatar, Button, Spin, Tag } from 'antd';
import { RobotOutlined, UserOutlined } from '@ant-design/icons';
import { modelBadgeColor, type ChatMessage } from '@/lib/workspace/chat';
import * as palette from '@/lib/palette';

const clock = (t: number) => new Date(t).toLocaleTimeString('zh-CN', { hour: '2-digit', minute: '2-digit' });

const assistantAvatar = <Avatar style={{ background: palette.primary }} icon={<RobotOutlined />} />;

interface Props {
  messages: ChatMessage[];
  waiting: boolean;
  copied: string | null;
  onCopy: (m: ChatMessage) => void;
}

/** The open conversation, kept scrolled to its end, with a note while an answer is awaited. */
export default function MessageList({ messages, waiting, copied, onCopy }: Props) {
  const endRef = useRef<HTMLDivElement>(null);
  // Scrolls the conversation's own box: scrolling the end into view would move the whole page
  // and push the model choice and the history button under the header.
  useEffect(() => {
    const box = endRef.current?.closest<HTMLElement>('[data-chat-scroll]');
    const still = window.matchMedia?.('(prefers-reduced-motion: reduce)').matches;
    box?.scrollTo?.({ top: box.scrollHeight, behavior: still ? 'auto' : 'smooth' });
  }, [messages, waiting]);

  return (
    <div style={{ maxWidth: 750, margin: '0 auto' }}>
      {messages.map((m) => {
        const mine = m.role === 'user';
        return (
          <div key={m.id} data-testid={`chat-${m.role}`} style={{ display: 'flex', gap: 8, flexDirection: mine ? 'row-reverse' : 'row', marginBottom: 16 }}>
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
                {m.needsKey ? (
                  <div style={{ marginTop: 6 }}>
                    <Link href="/customer/api-keys">前往 API 设置</Link>
                  </div>
                ) : null}
              </div>
              <div style={{ fontSize: 12, color: palette.textSecondary, marginTop: 4, display: 'flex', gap: 6, alignItems: 'center' }}>
                <span>{clock(m.timestamp)}</span>
                {!mine && m.model ? (
                  <Tag color={modelBadgeColor(m.isFallback)} data-testid="model-badge">
                    {m.model}
                  </Tag>
                ) : null}
                {!mine ? (
                  <Button type="text" size="small" onClick={() => onCopy(m)}>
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
  );
}
