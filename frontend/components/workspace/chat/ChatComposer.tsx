// The business assistant's question box.

import type { Ref } from 'react';
import { Button, Tooltip } from 'antd';
import TextArea, { type TextAreaRef } from 'antd/es/input/TextArea';
import { ClearOutlined, SendOutlined, StopOutlined } from '@ant-design/icons';
import * as palette from '@/lib/palette';
import type { ChatState } from './useChat';

/** The question box: Enter sends, Shift+Enter breaks the line; stop while waiting, clear when there is a conversation. */
export default function ChatComposer({ chat, inputRef }: { chat: ChatState; inputRef: Ref<TextAreaRef> }) {
  const { input, setInput, waiting, messages, send, stop, clear } = chat;
  return (
    <div style={{ borderTop: `1px solid ${palette.borderSoft}`, padding: 16 }}>
      <div style={{ display: 'flex', gap: 8, maxWidth: 750, margin: '0 auto', alignItems: 'flex-end' }}>
        <TextArea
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
  );
}
