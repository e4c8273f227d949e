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
import { useSearchConfigs } from '@/components/recruitment/useSearchConfigs';
import type { SearchConfig } from '@/lib/endpoints/recruitment';
import * as palette from '@/lib/palette';
import { configFigures } from '@/lib/recruitment/rules';
import { readable } from '@/lib/contrast';

const SearchConfigDialog = dynamic(() => import('@/components/recruitment/SearchConfigDialog'), { ssr: false });
const SearchResultDialog = dynamic(() => import('@/components/recruitment/SearchResultDialog'), { ssr: false });

const NOTE =
  '全自动化已启用：启用状态的搜索配置由系统每 30 分钟自动执行真实搜索，开启「自动沟通」后对匹配候选人自动发送私信；超时未回复的候选人每 10 分钟自动流转处理。';

export default function AutoRecruitmentPage() {
  const jobs = useJobNames();
  const s = useSearchConfigs();
  const [editing, setEditing] = useState<SearchConfig | null | undefined>(undefined);
  const figures = configFigures(s.configs);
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
      <Alert type="success" showIcon message={NOTE} style={{ marginBottom: 16 }} />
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
