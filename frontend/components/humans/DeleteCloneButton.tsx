// Deleting a clone after a confirmation.

import { Button, Popconfirm } from 'antd';

/** A clone's "删除" link with the confirmation every clone deletion asks for. */
export default function DeleteCloneButton({ title, onConfirm }: { title: string; onConfirm: () => void }) {
  return (
    <Popconfirm
      title={title}
      description="删除后无法恢复，确定继续吗？"
      okText="确认删除"
      okButtonProps={{ danger: true }}
      cancelText="取消"
      onConfirm={onConfirm}
    >
      <Button type="link" size="small" danger>
        删除
      </Button>
    </Popconfirm>
  );
}
