'use client';

// A reminder for accounts still signed in with a password someone else gave them (the platform
// tells on the sign-in record); it links to where that role changes its password.
import Link from 'next/link';
import { Alert } from 'antd';
import { useAuth } from '@/components/AuthProvider';

export const INITIAL_PASSWORD_TEXT = '您仍在使用初始密码，请尽快修改';

/** Where each role changes its own password. */
export function passwordChangePath(role: string | undefined): string {
  if (role === 'admin') return '/admin/settings/security';
  if (role === 'customer') return '/customer/settings/security';
  return '/profile';
}

export default function InitialPasswordNotice() {
  const { user } = useAuth();
  if (user?.passwordIsInitial !== true) return null;
  return (
    <Alert
      type="warning"
      showIcon
      closable
      role="alert"
      message={INITIAL_PASSWORD_TEXT}
      action={<Link href={passwordChangePath(String(user.role))}>修改密码</Link>}
      style={{ margin: '16px 24px 0' }}
    />
  );
}
