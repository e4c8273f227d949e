'use client';

import { useRouter } from 'next/navigation';
import { Button, Result } from 'antd';
import ResultTitle from '@/components/ResultTitle';

export default function NotFoundPage() {
  const router = useRouter();
  return (
    <main style={{ minHeight: '100vh', display: 'flex', alignItems: 'center', justifyContent: 'center' }}>
      <Result
        status="404"
        title={<ResultTitle>404</ResultTitle>}
        subTitle={
          <div>
            <div>抱歉，您访问的页面不存在</div>
            <div style={{ marginTop: 12, textAlign: 'left', display: 'inline-block' }}>
              可能的原因：
              <ul style={{ margin: '4px 0 0', paddingLeft: 20 }}>
                <li>页面已被删除或移动</li>
                <li>URL 地址输入错误</li>
                <li>链接已过期</li>
              </ul>
            </div>
          </div>
        }
        extra={<Button type="primary" onClick={() => router.push('/')}>返回首页</Button>}
      />
    </main>
  );
}
