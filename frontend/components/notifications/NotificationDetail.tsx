// One notification in full.

import { Button, Descriptions, Modal, Space } from 'antd';
import { metadataText, type NotificationItem } from '@/lib/notifications/rules';
import * as palette from '@/lib/palette';
import { NotificationTypeIcon, NotificationTypeTag } from './NotificationTypeIcon';

export default function NotificationDetail({ item, onClose }: { item: NotificationItem | null; onClose: () => void }) {
  return (
    <Modal
      open={!!item}
      width={600}
      title={
        item ? (
          <Space>
            <NotificationTypeIcon type={item.type} />
            {item.title}
          </Space>
        ) : null
      }
      onCancel={onClose}
      footer={
        <Button type="primary" onClick={onClose}>
          我知道了
        </Button>
      }
    >
      {item ? (
        <div>
          <Space style={{ marginBottom: 12 }}>
            <NotificationTypeTag type={item.type} />
            <span style={{ color: palette.textSecondary }}>{item.createdAt}</span>
          </Space>
          <div style={{ background: palette.panel, padding: 12, borderRadius: 8, whiteSpace: 'pre-wrap' }}>{item.content}</div>
          {item.metadata && typeof item.metadata === 'object' ? (
            <Descriptions bordered column={1} size="small" style={{ marginTop: 12 }}>
              {Object.entries(item.metadata).map(([k, v]) => (
                <Descriptions.Item key={k} label={k}>
                  {metadataText(v)}
                </Descriptions.Item>
              ))}
            </Descriptions>
          ) : null}
        </div>
      ) : null}
    </Modal>
  );
}
