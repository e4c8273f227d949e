// The freeze and unfreeze link of the customer lists.

import { Button, Popconfirm } from 'antd';

interface Props {
  /** Who is frozen, as the confirmation names them. */
  name: string;
  active: boolean;
  onToggle: () => void;
}

/** "冻结" asks first, since it signs the customer out at once; "解冻" acts directly. */
export default function FreezeToggle({ name, active, onToggle }: Props) {
  if (!active) {
    return (
      <Button type="link" size="small" onClick={onToggle}>
        解冻
      </Button>
    );
  }
  return (
    <Popconfirm
      title={`冻结 ${name}？`}
      description="冻结后该客户立即退出登录，解冻前无法登录"
      okText="确认冻结"
      okButtonProps={{ danger: true }}
      cancelText="取消"
      onConfirm={onToggle}
    >
      <Button type="link" size="small" danger>
        冻结
      </Button>
    </Popconfirm>
  );
}
