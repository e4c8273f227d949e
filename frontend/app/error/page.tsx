'use client';

import { useRouter, useSearchParams } from 'next/navigation';
import { Suspense } from 'react';
import { Button, Result } from 'antd';
import ResultTitle from '@/components/ResultTitle';

function ErrorContent() {
  const router = useRouter();
  const params = useSearchParams();
  const detail = params?.get('message');
  return (
    <Result
      status="error"
      title={<ResultTitle>页面加载失败</ResultTitle>}
      subTitle={detail || '发生了未知错误，请稍后重试'}
      extra={[
        <Button key="retry" type="primary" onClick={() => window.location.reload()}>
          重试
        </Button>,
        <Button key="home" onClick={() => router.push('/')}>
          返回首页
        </Button>,
      ]}
    />
  );
}

export default function ErrorPage() {
  return (
    <main style={{ minHeight: '100vh', display: 'flex', alignItems: 'center', justifyContent: 'center' }}>
      <Suspense fallback={null}>
        <ErrorContent />
      </Suspense>
    </main>
  );
}
