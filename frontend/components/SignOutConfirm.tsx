'use client';

// The sign-out confirmation dialog.

import { Modal } from 'antd';
import { useEffect, useRef } from 'react';
import { useAuth } from './AuthProvider';

/** Opens the sign-out confirmation once for every new `asked` count; renders the dialogs' holder. */
export default function SignOutConfirm({ asked }: { asked: number }) {
  const { signOut } = useAuth();
  const [modal, holder] = Modal.useModal();
  const shown = useRef(0);
  useEffect(() => {
    if (asked <= shown.current) return;
    shown.current = asked;
    void modal.confirm({
      title: '退出登录',
      content: '确定要退出当前账号吗？',
      okText: '确认退出',
      okButtonProps: { danger: true },
      cancelText: '取消',
      onOk: () => signOut(),
    });
  }, [asked, modal, signOut]);
  return holder;
}
