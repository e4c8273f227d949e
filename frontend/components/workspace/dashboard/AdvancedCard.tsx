// The workbench's ways into the desktop settings.

import { useRouter } from 'next/navigation';
import { Button, Card, Typography } from 'antd';
import { ADVANCED_ENTRIES } from '@/lib/workspace/dashboard';

/** Ways into the settings that are made on the desktop. */
export default function AdvancedCard() {
  const router = useRouter();
  return (
    <Card title="高级功能入口" style={{ height: '100%' }}>
      <Typography.Paragraph type="secondary">
        自动招聘、评论获客、平台授权等高级配置均在电脑端完成，手机端仅支持查看和日常操作
      </Typography.Paragraph>
      <div style={{ display: 'flex', flexWrap: 'wrap', gap: 8 }}>
        {ADVANCED_ENTRIES.map((a) => (
          <Button key={a.label} onClick={() => router.push(a.href)}>
            {a.label}
          </Button>
        ))}
      </div>
    </Card>
  );
}
