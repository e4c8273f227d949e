'use client';

import PageContainer from '@/components/PageContainer';
import { useAuth } from '@/components/AuthProvider';
import FigureCards from '@/components/recruitment/FigureCards';
import PlatformAuthorisation from '@/components/social/PlatformAuthorisation';
import * as palette from '@/lib/palette';
import { JOB_PLATFORMS } from '@/lib/recruitment/rules';
import { readable } from '@/lib/contrast';

const TEXTS = {
  success: (name: string | undefined) => `${name || '平台'}授权成功，已可用于真实搜索与私信`,
  unbindConsequence: '解绑后该平台的真实搜索与私信将无法使用。',
};

export default function RecruitmentPlatformsPage() {
  const { user } = useAuth();
  return (
    <PageContainer
      title="招聘平台授权"
      description="扫码授权 BOSS直聘 / 智联招聘 账号后，系统即可在对应平台执行真实候选人搜索与真实私信"
      breadcrumb={[{ title: '首页', href: '/customer/dashboard' }, { title: '智能招聘', href: '/customer/recruitment' }, { title: '平台授权' }]}
    >
      <PlatformAuthorisation
        userId={user?.id}
        platforms={JOB_PLATFORMS}
        texts={TEXTS}
        // Counted from the accounts shown here: the statistics cover every platform.
        figures={(accounts) => (
          <FigureCards
            figures={[
              { title: '已授权账号', value: accounts.filter((a) => a.status === 'active').length, color: readable(palette.green) },
              { title: '账号总数', value: accounts.length },
              { title: '已过期', value: accounts.filter((a) => a.status === 'expired').length, color: readable(palette.red) },
              { title: '支持平台', value: JOB_PLATFORMS.length },
            ]}
          />
        )}
      />
    </PageContainer>
  );
}
