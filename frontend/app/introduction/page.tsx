'use client';

import Link from 'next/link';
import { useRouter } from 'next/navigation';
import { Button, Card } from 'antd';
import { ArrowLeftOutlined, HomeOutlined } from '@ant-design/icons';
import { useAuth } from '@/components/AuthProvider';
import Crumbs from '@/components/Crumbs';
import ReferralTable from '@/components/share/ReferralTable';
import { referralApi, type Referral } from '@/lib/endpoints/share';
import * as palette from '@/lib/palette';
import { guardLanding } from '@/lib/roles';
import { getViewingRole } from '@/lib/session';
import { REFERRAL_BACKGROUND } from '@/lib/share/rules';
import { useListPage } from '@/lib/useListPage';

export default function IntroductionPage() {
  const { user } = useAuth();
  const router = useRouter();
  // "首页" is the landing page of the role the user is viewing as.
  const home = guardLanding((getViewingRole() || user?.role) as Parameters<typeof guardLanding>[0]);

  // Asked once; a failure shows the empty list.
  const list = useListPage<Referral, Record<string, never>>({
    ready: !!user,
    filters: {},
    sort: { field: 'date', order: 'descend' },
    pageSize: 10,
    reloadOn: [],
    load: async () => ({ rows: await referralApi.users() }),
  });

  return (
    <main style={{ minHeight: '100vh', background: REFERRAL_BACKGROUND, padding: '24px 32px' }}>
      <div style={{ maxWidth: 1100, margin: '0 auto' }}>
        <Crumbs
          style={{ marginBottom: 12 }}
          items={[
            {
              key: 'home',
              title: (
                <Link href={home} style={{ color: 'inherit' }}>
                  <HomeOutlined style={{ marginRight: 4 }} />
                  首页
                </Link>
              ),
            },
            { key: 'introduction', title: '转介绍' },
          ]}
        />
        <Button type="text" icon={<ArrowLeftOutlined />} style={{ paddingLeft: 0, marginBottom: 8 }} onClick={() => router.push(home)}>
          返回首页
        </Button>
        <h1 style={{ fontSize: 28, fontWeight: 600, color: palette.text, margin: '4px 0' }}>我的推荐</h1>
        <p style={{ color: palette.textSecondary, marginBottom: 20 }}>查看推荐的用户列表和推荐状态</p>
        <Card title="推荐列表">
          <ReferralTable table={list.table} />
        </Card>
      </div>
    </main>
  );
}
