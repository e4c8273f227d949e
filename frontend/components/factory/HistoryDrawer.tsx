'use client';

// The content factory's earlier runs.

import { Button, Drawer, Empty, List, Space, Tag, Typography } from 'antd';
import { contentType, typeLabel } from '@/lib/factory/contentTypes';
import type { HistoryEntry } from '@/lib/factory/history';

interface Props {
  open: boolean;
  entries: HistoryEntry[];
  onClose: () => void;
  onUse: (entry: HistoryEntry) => void;
  onDelete: (entry: HistoryEntry) => void;
}

function headline(entry: HistoryEntry): string {
  const d = entry.config?.description;
  return typeof d === 'string' && d.trim() ? d.slice(0, 30) : typeLabel(entry.category);
}

export default function HistoryDrawer({ open, entries, onClose, onUse, onDelete }: Props) {
  return (
    <Drawer title="生成历史" width={600} open={open} onClose={onClose}>
      {entries.length === 0 ? (
        <Empty description="暂无历史记录" />
      ) : (
        <List
          dataSource={entries}
          rowKey="id"
          renderItem={(entry) => (
            <List.Item
              data-history-id={entry.id}
              actions={[
                <Button key="use" type="link" size="small" onClick={() => onUse(entry)}>
                  使用
                </Button>,
                <Button key="del" type="link" size="small" danger onClick={() => onDelete(entry)}>
                  删除
                </Button>,
              ]}
            >
              <List.Item.Meta
                title={<Typography.Text ellipsis>{headline(entry)}</Typography.Text>}
                description={
                  <Space size={4} wrap>
                    <Tag color={contentType(entry.category)?.color}>{typeLabel(entry.category)}</Tag>
                    {entry.status === 'success' ? (
                      <Tag color="green">成功</Tag>
                    ) : entry.content ? (
                      // A failed run that kept some of its output.
                      <Tag color="orange">部分完成</Tag>
                    ) : (
                      <Tag color="red">失败</Tag>
                    )}
                    <span>{entry.timestamp ? new Date(entry.timestamp).toLocaleString('zh-CN') : ''}</span>
                    {entry.provider ? <Typography.Text type="secondary">{entry.provider}</Typography.Text> : null}
                  </Space>
                }
              />
            </List.Item>
          )}
        />
      )}
    </Drawer>
  );
}
