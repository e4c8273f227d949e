'use client';

import dynamic from 'next/dynamic';
import { useState } from 'react';
import { Button, Card, Input, Select, Skeleton, Space } from 'antd';
import { PlusOutlined, ReloadOutlined, SearchOutlined } from '@ant-design/icons';
import LoadError from '@/components/LoadError';
import PageContainer from '@/components/PageContainer';
import AgentFigures from '@/components/admin/agents/AgentFigures';
import { useAgentToggle } from '@/components/admin/agents/useAgentToggle';
import { usePlatformFigures } from '@/components/admin/usePlatformFigures';
import { useInitialPassword } from '@/components/agent/useInitialPassword';
import { AGENT_FILTER, AGENT_LEVELS } from '@/lib/admin/rules';
import { adminApi, type AdminAgent } from '@/lib/endpoints/admin';
import { errorText } from '@/lib/errors';
import { toast } from '@/lib/toast';
import { useListPage } from '@/lib/useListPage';
import { vocabOptions } from '@/lib/vocabulary';
import { sortRows, statePlace, type SortAccessors } from '@/lib/listSort';

const AgentTable = dynamic(() => import('@/components/admin/agents/AgentTable'), { ssr: false, loading: TableSkeleton });
// The dialog brings the region tree with it; no other page carries it.
const AgentDialog = dynamic(() => import('@/components/admin/agents/AgentDialog'), { ssr: false });
const AgentDrawer = dynamic(() => import('@/components/admin/agents/AgentDrawer'), { ssr: false });

function TableSkeleton() {
  return <Skeleton active title={false} paragraph={{ rows: 6 }} />;
}

interface Filters {
  keyword: string;
  status: string;
  level: string;
}

const ALL: Filters = { keyword: '', status: '', level: '' };
const LEVEL_FILTER = AGENT_LEVELS.map((l) => ({ value: l.value, label: l.short }));

// The agents come back whole: the table sorts them itself.
const AGENT_SORT: SortAccessors<AdminAgent> = {
  createdAt: (a) => a.createdAt,
  status: (a) => statePlace(['active', 'frozen', 'disabled'])(a.status),
  commissionRate: (a) => a.commissionRate,
  totalCustomers: (a) => a.totalCustomers ?? 0,
};

export default function AdminAgentsPage() {
  const initialPassword = useInitialPassword();
  const figures = usePlatformFigures();
  const [draft, setDraft] = useState<Filters>(ALL);
  const [creating, setCreating] = useState(false);
  const [detail, setDetail] = useState<AdminAgent | null>(null);

  const list = useListPage<AdminAgent, Filters>({
    onRestore: setDraft,
    filters: ALL,
    sort: { field: 'createdAt', order: 'descend' },
    pageSize: 10,
    reloadOn: ['filters'],
    view: (rows, q) => sortRows(rows, q.sort, AGENT_SORT),
    load: async ({ filters }) => {
      const rows = await adminApi.agents({
        keyword: filters.keyword.trim() || undefined,
        status: filters.status || undefined,
        level: filters.level || undefined,
        pageSize: 50,
      });
      return { rows, total: rows.length };
    },
    onError: (e) => toast.error(errorText(e, '操作失败')),
  });

  const reloadAll = () => {
    list.reload();
    figures.reload();
  };
  const toggle = useAgentToggle(reloadAll);

  const search = () => {
    list.table.onChange({ current: 1 }, {}, {});
    list.applyFilters({ ...draft });
  };

  return (
    <PageContainer
      title="代理商管理"
      description="统一管理所有代理商账号、业绩与名下客户"
      extra={
        <Space>
          <Button icon={<ReloadOutlined />} onClick={reloadAll}>
            刷新
          </Button>
          <Button type="primary" icon={<PlusOutlined />} onClick={() => setCreating(true)}>
            新增代理商
          </Button>
        </Space>
      }
    >
      {figures.failed ? <LoadError text="代理商统计加载失败" onRetry={figures.reload} /> : <AgentFigures f={figures.figures} agents={list.rows} loading={figures.loading} />}
      <Card>
        <Space wrap style={{ marginBottom: 16 }}>
          <Input
            allowClear
            prefix={<SearchOutlined />}
            placeholder="搜索名称或手机号"
            style={{ width: 240 }}
            value={draft.keyword}
            onChange={(e) => setDraft({ ...draft, keyword: e.target.value })}
            onPressEnter={search}
          />
          <Select
            aria-label="状态筛选"
            style={{ width: 130 }}
            value={draft.status}
            onChange={(v: string) => setDraft({ ...draft, status: v })}
            options={vocabOptions(AGENT_FILTER, { value: '', label: '全部状态' })}
          />
          <Select aria-label="级别筛选" style={{ width: 130 }} value={draft.level} onChange={(v: string) => setDraft({ ...draft, level: v })} options={[{ value: '', label: '全部级别' }, ...LEVEL_FILTER]} />
          <Button type="primary" icon={<SearchOutlined />} onClick={search}>
            查询
          </Button>
        </Space>
        {list.failed ? <LoadError text="代理商列表加载失败" onRetry={list.reload} /> : null}
        <AgentTable table={list.table} sort={list.sort} onDetail={setDetail} onToggle={(a) => void toggle(a)} />
      </Card>
      {creating ? <AgentDialog open initialPassword={initialPassword} onClose={() => setCreating(false)} onSaved={reloadAll} /> : null}
      {detail ? <AgentDrawer agent={detail} onClose={() => setDetail(null)} /> : null}
    </PageContainer>
  );
}
