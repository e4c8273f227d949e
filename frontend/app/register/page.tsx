'use client';

import { useRouter } from 'next/navigation';
import { Button, Card, Result } from 'antd';
import ResultTitle from '@/components/ResultTitle';

export default function RegisterPage() {
  const router = useRouter();
  return (
    <main style={{ minHeight: '100vh', display: 'flex', alignItems: 'center', justifyContent: 'center', padding: 24 }}>
      <Card style={{ maxWidth: 520, width: '100%' }}>
        <Result
          status="info"
          title={<ResultTitle>暂不支持自主注册</ResultTitle>}
          subTitle="LumoraAI账号由管理员统一开通管理。如需使用本服务，请联系您的服务代理商或平台管理员为您开通账号。"
          extra={<Button type="primary" onClick={() => router.push('/login')}>返回登录</Button>}
        />
      </Card>
    </main>
  );
}
