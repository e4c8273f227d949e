// One card per platform with its accounts and buttons.

import { Avatar, Button, Card, Col, Row, Skeleton, Space, Tag } from 'antd';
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

interface BoundProps {
  platform: AuthPlatform;
  accounts: SocialAccount[];
  onStart: (platform: AuthPlatform) => void;
  onRenew: (account: SocialAccount, platform: AuthPlatform) => void;
}

/** A platform's accounts once they are known, and the buttons that fit them. */
function BoundPart({ platform, accounts, onStart, onRenew }: BoundProps) {
  return (
    <>
      <div style={{ margin: '12px 0' }}>
        {accounts.length === 0 ? (
          <Tag>未授权</Tag>
        ) : (
          <Space size={4} wrap>
            <Tag color="green">{`已授权 ${accounts.length} 个账号`}</Tag>
            {accounts.length > 1 ? <Tag color="purple">矩阵可用</Tag> : null}
          </Space>
        )}
        {accounts.slice(0, 2).map((a) => (
          <div key={String(a.id)} style={{ display: 'flex', alignItems: 'center', gap: 8, marginTop: 8 }}>
            <Avatar size="small" src={a.avatar || undefined}>
              {(a.accountName || platform.label).slice(0, 1)}
            </Avatar>
            <span>{a.accountName || '未命名账号'}</span>
            {a.status !== 'active' ? (
              <VocabTag vocabulary={ACCOUNT_STATES} value={a.status ?? ''} fallback={{ label: a.status || '未知' }} />
            ) : null}
          </div>
        ))}
        {accounts.length > 2 ? (
          <div style={{ color: palette.textMuted, fontSize: 12, marginTop: 6 }}>{`… 等共 ${accounts.length} 个账号`}</div>
        ) : null}
      </div>
      <Space wrap>
        {accounts.length === 0 ? (
          <Button type="primary" icon={<QrcodeOutlined />} onClick={() => onStart(platform)}>
            立即授权
          </Button>
        ) : (
          <>
            <Button type="primary" icon={<PlusOutlined />} onClick={() => onStart(platform)}>
              添加账号
            </Button>
            <Button icon={<ReloadOutlined />} onClick={() => onRenew(accounts[0], platform)}>
              重新授权
            </Button>
          </>
        )}
      </Space>
    </>
  );
}

interface Props {
  platforms: readonly AuthPlatform[];
  accounts: SocialAccount[];
  /** Platforms served by the local demonstration connector. */
  demoPlatforms: ReadonlySet<string>;
  /** False until the accounts have loaded once: no card offers an authorisation before. */
  known: boolean;
  /** The last load failed. */
  failed: boolean;
  onRetry: () => void;
  onStart: (platform: AuthPlatform) => void;
  onRenew: (account: SocialAccount, platform: AuthPlatform) => void;
}

/** One card per platform: its accounts so far and the buttons to authorise another. */
export default function PlatformCards({ platforms, accounts, demoPlatforms, known, failed, onRetry, onStart, onRenew }: Props) {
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
              {known ? (
                <BoundPart platform={p} accounts={mine} onStart={onStart} onRenew={onRenew} />
              ) : failed ? (
                <div style={{ margin: '12px 0' }}>
                  <Tag color="red">账号加载失败</Tag>
                  <div style={{ marginTop: 12 }}>
                    <Button icon={<ReloadOutlined />} onClick={onRetry}>
                      重试
                    </Button>
                  </div>
                </div>
              ) : (
                <div style={{ margin: '12px 0' }} data-testid={`platform-${p.value}-loading`}>
                  <span style={{ color: palette.textSecondary }}>正在加载账号…</span>
                  <Skeleton active title={false} paragraph={{ rows: 2 }} />
                </div>
              )}
            </Card>
          </Col>
        );
      })}
    </Row>
  );
}
