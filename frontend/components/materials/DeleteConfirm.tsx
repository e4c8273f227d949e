// The material library's delete confirmation.

import type { ReactNode } from 'react';
import { Popconfirm } from 'antd';

export default function DeleteConfirm({ onConfirm, children }: { onConfirm: () => void; children: ReactNode }) {
  return (
    <Popconfirm title="确定删除？" okText="确定" cancelText="取消" onConfirm={onConfirm}>
      {children}
    </Popconfirm>
  );
}
