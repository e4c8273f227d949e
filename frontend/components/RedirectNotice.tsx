'use client';

// An area root's page: it moves on to the area's start page.

import { useEffect } from 'react';
import { useRouter } from 'next/navigation';
import { Spin } from 'antd';
import * as palette from '@/lib/palette';

/** Area roots have no page of their own: they move on to the area's start page. */
export default function RedirectNotice({ to }: { to: string }) {
  const router = useRouter();
  useEffect(() => {
    router.replace(to);
  }, [router, to]);
  return (
    <div style={{ padding: 48, textAlign: 'center', color: palette.textSecondary }}>
      <Spin />
      <div style={{ marginTop: 12 }}>正在跳转...</div>
    </div>
  );
}
