// The workbench's token use.

import { useRouter } from 'next/navigation';
import { Button, Card, Col, Empty, Row, Tag, Typography } from 'antd';
import type { TokenFigures } from '@/lib/workspace/dashboard';
import { shortNumber } from '@/lib/workspace/format';
import * as palette from '@/lib/palette';
import { CardSkeleton } from './CardSkeleton';

const caption = { color: palette.textSecondary, fontSize: 12 };

/** The customer's token use: totals and the two largest providers, or a way into the factory. */
export default function TokenCard({ tokens, loading }: { tokens: TokenFigures | null; loading: boolean }) {
  const router = useRouter();
  return (
    <Card
      title="我的 Token 消耗"
      extra={tokens ? <Tag color="purple">实时统计</Tag> : <Typography.Text type="secondary">暂无数据</Typography.Text>}
      style={{ height: '100%' }}
    >
      {loading ? (
        <CardSkeleton />
      ) : tokens ? (
        <div data-testid="token-figures">
          <Row gutter={16}>
            {(
              [
                ['总消耗', tokens.total],
                ['本月消耗', tokens.month],
                ['今日消耗', tokens.today],
              ] as const
            ).map(([label, value]) => (
              <Col span={8} key={label}>
                <div style={caption}>{label}</div>
                <div style={{ fontSize: 20, fontWeight: 600 }}>
                  {shortNumber(value)} <span style={{ fontSize: 12, fontWeight: 400 }}>tokens</span>
                </div>
              </Col>
            ))}
          </Row>
          <div style={{ marginTop: 16 }}>
            <div style={{ ...caption, marginBottom: 4 }}>主要功能</div>
            {tokens.byProvider.length === 0
              ? '暂无'
              : tokens.byProvider.slice(0, 2).map((p, i) => (
                  <div key={i} style={{ display: 'flex', justifyContent: 'space-between' }}>
                    <span>{p.providerName || '服务商'}</span>
                    <span>
                      {shortNumber(p.totalTokens)}
                      {` (${p.callCount}次)`}
                    </span>
                  </div>
                ))}
          </div>
        </div>
      ) : (
        <Empty image={Empty.PRESENTED_IMAGE_SIMPLE} description="开始使用 AI 创作工厂后，将在这里显示您的 Token 消耗">
          <Button type="primary" onClick={() => router.push('/customer/ai-factory')}>
            立即体验
          </Button>
        </Empty>
      )}
    </Card>
  );
}
