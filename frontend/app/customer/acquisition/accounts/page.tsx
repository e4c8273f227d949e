'use client';

import { Card, Col, Row, Statistic } from 'antd';
import PageContainer from '@/components/PageContainer';
import { useAuth } from '@/components/AuthProvider';
import PlatformAuthorisation from '@/components/social/PlatformAuthorisation';
import { SHORT_VIDEO_PLATFORMS } from '@/lib/leads/rules';
import type { SocialAccount } from '@/lib/endpoints/socialAccounts';
import * as palette from '@/lib/palette';
import { readable } from '@/lib/contrast';

const TEXTS = {
  success: (name: string | undefined) => `${name || '平台'}授权成功`,
  unbindConsequence: '解绑后该平台的跟评将无法使用。',
};

const countIn = (accounts: SocialAccount[], status: string) => accounts.filter((a) => a.status === status).length;

export default function AcquisitionAccountsPage() {
  const { user } = useAuth();
  return (
    <PageContainer
      title="平台账号授权"
      description="完成抖音、快手、小红书账号授权后，即可使用智能跟评。支持同平台多账号矩阵，每个账号独立频控、独立发送"
      breadcrumb={[{ title: '智能获客', href: '/customer/acquisition/board' }, { title: '平台账号授权' }]}
    >
      <PlatformAuthorisation
        userId={user?.id}
        platforms={SHORT_VIDEO_PLATFORMS}
        texts={TEXTS}
        // Counted from the accounts the table shows: the statistics also cover the job platforms.
        figures={(accounts, _stats, known) => (
          <Row gutter={16}>
            {[
              { title: '已授权账号', value: countIn(accounts, 'active'), color: readable(palette.green) },
              { title: '账号总数', value: accounts.length },
              { title: '已过期', value: countIn(accounts, 'expired'), color: readable(palette.red) },
              { title: '已停用', value: countIn(accounts, 'disabled') },
            ].map((f) => (
              <Col key={f.title} xs={12} md={6}>
                <Card data-testid={`figure-${f.title}`}>
                  <Statistic title={f.title} value={f.value} loading={!known} valueStyle={f.color ? { color: f.color } : undefined} />
                </Card>
              </Col>
            ))}
          </Row>
        )}
      />
    </PageContainer>
  );
}
