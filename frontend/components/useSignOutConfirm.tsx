'use client';

import { Modal } from 'antd';
import { useCallback } from 'react';
import { useAuth } from './AuthProvider';

/** The shells' sign-out confirmation; render the returned holder once. */
export function useSignOutConfirm() {
  const { logout } = useAuth();
  const [modal, holder] = Modal.useModal();
  const confirm = useCallback(() => {
    void modal.confirm({
      title: '退出登录',
      content: '确定要退出当前账号吗？',
      okText: '确认退出',
      okButtonProps: { danger: true },
      cancelText: '取消',
      onOk: () => logout(),
    });
  }, [modal, logout]);
  return { confirmSignOut: confirm, signOutHolder: holder };
}
