'use client';

// The "返回" button of pages opened from another page.

import { Button } from 'antd';
import { ArrowLeftOutlined } from '@ant-design/icons';
import { useRouter } from 'next/navigation';

/**
 * "返回" to the page this one was opened from. The desktop window has no address bar or back
 * button; a page opened on its own (a new browser tab) goes to the start page instead, which
 * hands the visitor on to sign-in or to their workbench.
 */
export default function BackButton() {
  const router = useRouter();
  const back = () => {
    if (window.history.length > 1) router.back();
    else router.replace('/');
  };
  return (
    <Button type="link" icon={<ArrowLeftOutlined aria-hidden />} onClick={back} style={{ paddingLeft: 0, marginBottom: 8 }}>
      返回
    </Button>
  );
}
