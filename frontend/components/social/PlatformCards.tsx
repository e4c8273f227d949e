import { Avatar, Button, Card, Col, Row, Space, Tag } from 'antd';
import { PlusOutlined, QrcodeOutlined, ReloadOutlined } from '@ant-design/icons';
import type { SocialAccount } from '@/lib/endpoints/socialAccounts';
import { ACCOUNT_STATES, DEMO_TAG, type AuthPlatform } from '@/lib/leads/rules';
import * as palette from '@/lib/palette';
import VocabTag from '@/components/VocabTag';

export function PlatformBadge({ platform, size = 40 }: { platform: AuthPlatform; size?: number }) {
  return (
    <span
      style={{
        width: size,
        height: size,
        borderRadius: 8,
        background: platform.background,
        color: platform.color,
        display: 'inline-flex',
        alignItems: 'center',
        justifyContent: 'center',
        fontWeight: 700,
        fontSize: size * 0.45,
        flex: 'none',
      }}
    >
      {platform.label.slice(0, 1)}
    </span>
  );
}

interface Props {
  platforms: readonly AuthPlatform[];
  accounts: SocialAccount[];
  /** Platforms served by the local demonstration connector. */
  demoPlatforms: ReadonlySet<string>;
  onStart: (platform: AuthPlatform) => void;
  onRenew: (account: SocialAccount, platform: AuthPlatform) => void;
}

/** One card per platform: its accounts so far and the buttons to authorise another. */
export default function PlatformCards({ platforms, accounts, demoPlatforms, onStart, onRenew }: Props) {
  return (
    <Row gutter={[16, 16]}>
      {platforms.map((p) => {
        const mine = accounts.filter((a) => a.platform === p.value);
        return (
          <Col key={p.value} xs={24} md={12} xl={8}>
            <Card data-testid={`platform-${p.value}`} style={{ height: '100%' }}>
              <Space align="start" size={12} style={{ width: '100%' }}>
                <PlatformBadge platform={p} />
                <div style={{ flex: 1 }}>
                  <Space size={6} wrap>
                    <strong style={{ fontSize: 16 }}>{p.label}</strong>
                    {demoPlatforms.has(p.value) ? <Tag color="purple">{DEMO_TAG}</Tag> : null}
                  </Space>
                  <div style={{ color: palette.textSecondary, fontSize: 12, marginTop: 4 }}>{p.line}</div>
                </div>
              </Space>
              <div style={{ margin: '12px 0' }}>
                {mine.length === 0 ? (
                  <Tag>未授权</Tag>
                ) : (
                  <Space size={4} wrap>
                    <Tag color="green">{`已授权 ${mine.length} 个账号`}</Tag>
                    {mine.length > 1 ? <Tag color="purple">矩阵可用</Tag> : null}
                  </Space>
                )}
                {mine.slice(0, 2).map((a) => (
                  <div key={String(a.id)} style={{ display: 'flex', alignItems: 'center', gap: 8, marginTop: 8 }}>
                    <Avatar size="small" src={a.avatar || undefined}>
                      {(a.accountName || p.label).slice(0, 1)}
                    </Avatar>
                    <span>{a.accountName || '未命名账号'}</span>
                    {a.status !== 'active' ? (
                      <VocabTag vocabulary={ACCOUNT_STATES} value={a.status ?? ''} fallback={{ label: a.status || '未知' }} />
                    ) : null}
                  </div>
                ))}
                {mine.length > 2 ? (
                  <div style={{ color: palette.textMuted, fontSize: 12, marginTop: 6 }}>{`… 等共 ${mine.length} 个账号`}</div>
                ) : null}
              </div>
              <Space wrap>
                {mine.length === 0 ? (
                  <Button type="primary" icon={<QrcodeOutlined />} onClick={() => onStart(p)}>
                    立即授权
                  </Button>
                ) : (
                  <>
                    <Button type="primary" icon={<PlusOutlined />} onClick={() => onStart(p)}>
                      添加账号
                    </Button>
                    <Button icon={<ReloadOutlined />} onClick={() => onRenew(mine[0], p)}>
                      重新授权
                    </Button>
                  </>
                )}
              </Space>
            </Card>
          </Col>
        );
      })}
    </Row>
  );
}
