'use client';

import { useRef, useState } from 'react';
import dynamic from 'next/dynamic';
import { Button, Card, Select, Tooltip } from 'antd';
import type { TextAreaRef } from 'antd/es/input/TextArea';
import { HistoryOutlined } from '@ant-design/icons';
import PageContainer from '@/components/PageContainer';
import ChatComposer from '@/components/workspace/chat/ChatComposer';
import ChatWelcome from '@/components/workspace/chat/ChatWelcome';
import MessageList from '@/components/workspace/chat/MessageList';
import { useChat } from '@/components/workspace/chat/useChat';
import { CHAT_MODELS } from '@/lib/workspace/chat';

// The history opens later; it loads after the page.
const ConversationDrawer = dynamic(() => import('@/components/workspace/chat/ConversationDrawer'), { ssr: false });

export default function AiChatPage() {
  const chat = useChat();
  const [historyOpen, setHistoryOpen] = useState(false);
  const inputRef = useRef<TextAreaRef>(null);

  const focusInput = () => setTimeout(() => inputRef.current?.focus(), 0);
  const startNew = () => {
    chat.startNew();
    focusInput();
  };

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
            value={chat.modelKey}
            onChange={chat.setModelKey}
            aria-label="模型选择"
            options={CHAT_MODELS.map((m) => ({ value: m.value, label: <Tooltip title={m.description} placement="left">{m.label}</Tooltip> }))}
          />
          <Button size="small" icon={<HistoryOutlined />} onClick={() => setHistoryOpen(true)}>
            历史
          </Button>
        </div>
      }
    >
      {/* The panel ends above the window's bottom edge, so the input stays in view with the title. */}
      <Card styles={{ body: { display: 'flex', flexDirection: 'column', height: 'calc(100vh - 220px)', minHeight: 320, padding: 0 } }}>
        <div data-chat-scroll style={{ flex: 1, overflowY: 'auto', padding: 24 }}>
          {chat.messages.length === 0 ? (
            <ChatWelcome
              onPick={(text) => {
                chat.setInput(text);
                focusInput();
              }}
            />
          ) : (
            <MessageList messages={chat.messages} waiting={chat.waiting} copied={chat.copied} onCopy={chat.copy} />
          )}
        </div>
        <ChatComposer chat={chat} inputRef={inputRef} />
      </Card>
      <ConversationDrawer
        open={historyOpen}
        conversations={chat.conversations}
        currentId={chat.currentId}
        onClose={() => setHistoryOpen(false)}
        onNew={() => {
          startNew();
          setHistoryOpen(false);
        }}
        onChoose={(c) => {
          chat.choose(c);
          setHistoryOpen(false);
        }}
        onRemove={(c) => {
          if (chat.remove(c)) startNew();
        }}
      />
    </PageContainer>
  );
}
