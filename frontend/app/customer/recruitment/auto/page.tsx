'use client';

import dynamic from 'next/dynamic';
import Link from 'next/link';
import { useState } from 'react';
import { Alert, Button, Card, Space } from 'antd';
import { PlusOutlined, ReloadOutlined } from '@ant-design/icons';
import PageContainer from '@/components/PageContainer';
import FigureCards from '@/components/recruitment/FigureCards';
import SearchConfigTable from '@/components/recruitment/SearchConfigTable';
import { useJobNames } from '@/components/recruitment/useJobNames';
import { useJobPlatformAccounts } from '@/components/recruitment/useJobPlatformAccounts';
import { useSearchConfigs } from '@/components/recruitment/useSearchConfigs';
import type { SearchConfig } from '@/lib/endpoints/recruitment';
import * as palette from '@/lib/palette';
import { automationState, configFigures } from '@/lib/recruitment/rules';
import { readable } from '@/lib/contrast';

const SearchConfigDialog = dynamic(() => import('@/components/recruitment/SearchConfigDialog'), { ssr: false });
const SearchResultDialog = dynamic(() => import('@/components/recruitment/SearchResultDialog'), { ssr: false });


export default function AutoRecruitmentPage() {
  const jobs = useJobNames();
  const s = useSearchConfigs();
  const [editing, setEditing] = useState<SearchConfig | null | undefined>(undefined);
  const figures = configFigures(s.configs);
  const accounts = useJobPlatformAccounts();
  // Said only once both are known: the scheduled searches need an enabled configuration and an authorised account.
  const automation = !s.loading && accounts !== null ? automationState(figures.active, accounts) : null;
  return (
    <PageContainer
      title="自动招聘"
      description="设置 AI 自动搜索条件，系统自动匹配候选人和发送沟通消息"
      breadcrumb={[{ title: '首页', href: '/customer/dashboard' }, { title: '智能招聘', href: '/customer/recruitment' }, { title: '自动招聘' }]}
      extra={
        <Space>
          <Button type="primary" icon={<PlusOutlined />} onClick={() => setEditing(null)}>
            新建搜索配置
          </Button>
          <Button icon={<ReloadOutlined />} onClick={() => void s.reload()}>
            刷新
          </Button>
        </Space>
      }
    >
      {automation ? (
        <Alert
          type={automation.ready ? 'success' : 'warning'}
          showIcon
          message={automation.text}
          data-testid="automation-state"
          action={
            automation.missing.includes('account') ? (
              <Link href="/customer/recruitment/platforms">去授权</Link>
            ) : automation.missing.includes('config') ? (
              <Button size="small" onClick={() => setEditing(null)}>
                新建搜索配置
              </Button>
            ) : undefined
          }
          style={{ marginBottom: 16 }}
        />
      ) : null}
      <FigureCards
        figures={[
          { title: '搜索配置', value: figures.active, suffix: `/ ${figures.total}` },
          { title: '已执行搜索', value: figures.searched, color: palette.geekblue },
          { title: '自动沟通中', value: figures.autoContacting, color: readable(palette.green) },
        ]}
      />
      <Card
        title={
          <div>
            <div>搜索配置列表</div>
            <div style={{ fontSize: 12, fontWeight: 'normal', color: palette.textSecondary }}>配置 AI 自动搜索条件，一键批量匹配候选人</div>
          </div>
        }
        extra={<Link href="/customer/recruitment/candidates">候选人库</Link>}
        style={{ marginTop: 16 }}
      >
        <SearchConfigTable
          configs={s.configs}
          loading={s.loading}
          searching={s.searching}
          onSearch={(c) => void s.search(c)}
          onToggleContact={(c) => void s.toggleContact(c)}
          onEdit={setEditing}
          onDelete={s.remove}
        />
      </Card>
      {editing !== undefined ? (
        <SearchConfigDialog config={editing} jobs={jobs} onClose={() => setEditing(undefined)} onSaved={() => void s.reload()} />
      ) : null}
      {s.result ? <SearchResultDialog result={s.result} onClose={s.closeResult} /> : null}
    </PageContainer>
  );
}
