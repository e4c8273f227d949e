import type { ReactNode } from 'react';
import { Popconfirm } from 'antd';

/** The confirmation every clone deletion asks for. */
export default function DeleteCloneConfirm({ title, onConfirm, children }: { title: string; onConfirm: () => void; children: ReactNode }) {
  return (
    <Popconfirm
      title={title}
      description="删除后无法恢复，确定继续吗？"
      okText="确认删除"
      okButtonProps={{ danger: true }}
      cancelText="取消"
      onConfirm={onConfirm}
    >
      {children}
    </Popconfirm>
  );
}
