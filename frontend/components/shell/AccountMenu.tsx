'use client';

// The customer's account menu in the shell's header.

import Link from 'next/link';
import { Button, Dropdown, type MenuProps } from 'antd';
import { UserOutlined } from '@ant-design/icons';
import { useAuth } from '@/components/AuthProvider';
import { ACCOUNT_LINKS } from '@/lib/shellMenus';

/**
 * The customer's own pages that the side menu does not list (profile, account, referrals,
 * notifications, sign-in log, help), behind the account button in the header.
 */
export default function AccountMenu() {
  const { user } = useAuth();
  if (!user) return null;
  const items: MenuProps['items'] = ACCOUNT_LINKS.map((l) => ({ key: l.path, label: <Link href={l.path}>{l.label}</Link> }));
  const shown = user.name || user.username || '';
  return (
    <Dropdown menu={{ items }} trigger={['click']} placement="bottomRight">
      {/* The name read out begins with what the button is for, and holds the visible text. */}
      <Button type="text" icon={<UserOutlined />} aria-label={`我的账号 ${shown}`.trim()}>
        {shown || '我的账号'}
      </Button>
    </Dropdown>
  );
}
