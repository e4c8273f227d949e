// The business assistant's earlier conversations.

import { Button, Drawer, Empty, Typography } from 'antd';
import { PlusOutlined } from '@ant-design/icons';
import type { Conversation } from '@/lib/workspace/chat';
import * as palette from '@/lib/palette';

interface Props {
  open: boolean;
  conversations: Conversation[];
  currentId: string | null;
  onClose: () => void;
  onNew: () => void;
  onChoose: (c: Conversation) => void;
  onRemove: (c: Conversation) => void;
}

/** Earlier conversations of this visit: open one, delete one, or start anew. */
export default function ConversationDrawer({ open, conversations, currentId, onClose, onNew, onChoose, onRemove }: Props) {
  return (
    <Drawer title="历史对话" width={360} open={open} onClose={onClose}>
      <Button type="primary" block icon={<PlusOutlined />} onClick={onNew} style={{ marginBottom: 12 }}>
        新建对话
      </Button>
      {conversations.length === 0 ? (
        <Empty image={Empty.PRESENTED_IMAGE_SIMPLE} description="暂无历史对话" />
      ) : (
        conversations.map((c) => (
          <div
            key={c.id}
            data-testid="conversation"
            onClick={() => onChoose(c)}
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
                onRemove(c);
              }}
            >
              删除
            </Button>
          </div>
        ))
      )}
    </Drawer>
  );
}
