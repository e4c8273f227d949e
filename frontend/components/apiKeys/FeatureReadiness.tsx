// Which AI features the customer's keys make ready.

import { Space, Tag } from 'antd';
import { featureTags } from '@/lib/apiKeys/rules';
import * as palette from '@/lib/palette';

export default function FeatureReadiness({ ready }: { ready: boolean }) {
  return (
    <div style={{ marginTop: 16 }}>
      <div style={{ marginBottom: 8 }}>配置完成后，以下功能即可正常使用：</div>
      <Space wrap>
        {featureTags(ready).map((f) => (
          <Tag key={f.label} color={f.ready ? 'green' : undefined} style={f.ready ? undefined : { color: palette.textMuted }} data-ready={f.ready ? 'yes' : 'no'}>
            {`${f.ready ? '✓' : '○'} ${f.label}`}
          </Tag>
        ))}
      </Space>
    </div>
  );
}
