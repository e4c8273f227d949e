'use client';

import dynamic from 'next/dynamic';
import Link from 'next/link';
import { useState } from 'react';
import { Button, Card, Input, Select, Skeleton, Space } from 'antd';
import { PlusOutlined, ReloadOutlined, SearchOutlined } from '@ant-design/icons';
import Crumbs from '@/components/Crumbs';
import LoadError from '@/components/LoadError';
import CustomerFigures from '@/components/agent/customers/CustomerFigures';
import { useCustomerActions } from '@/components/agent/customers/useCustomerActions';
import { useAgentStatistics } from '@/components/agent/useAgentStatistics';
import { useInitialPassword } from '@/components/agent/useInitialPassword';
import { agentCustomersApi, type AgentCustomer } from '@/lib/endpoints/agentCustomers';
import { rowsOf } from '@/lib/lists';
import { CUSTOMER_STATES } from '@/lib/agent/rules';
import { errorText } from '@/lib/errors';
import * as palette from '@/lib/palette';
import { toast } from '@/lib/toast';
import { useListPage } from '@/lib/useListPage';
import { vocabOptions } from '@/lib/vocabulary';

// The table (with its confirmations) comes with the first rows; dialogs and drawer when opened.
const CustomerTable = dynamic(() => import('@/components/agent/customers/CustomerTable'), { ssr: false, loading: TableSkeleton });
const CustomerDialog = dynamic(() => import('@/components/agent/customers/CustomerDialog'), { ssr: false });
const CustomerDrawer = dynamic(() => import('@/components/agent/customers/CustomerDrawer'), { ssr: false });

function TableSkeleton() {
  return <Skeleton active title={false} paragraph={{ rows: 6 }} />;
}

interface Filters {
  keyword: string;
  status?: string;
}

export default function AgentCustomersPage() {
  const initialPassword = useInitialPassword();
  const figures = useAgentStatistics();
  const [draft, setDraft] = useState<Filters>({ keyword: '' });
  const [dialog, setDialog] = useState<{ editing: AgentCustomer | null } | null>(null);
  const [detail, setDetail] = useState<AgentCustomer | null>(null);

  const list = useListPage<AgentCustomer, Filters>({
    onRestore: setDraft,
    filters: { keyword: '' },
    sort: { field: 'createdAt', order: 'descend' },
    pageSize: 20,
    // The platform pages the list, so it also sorts it.
    reloadOn: ['page', 'filters', 'sort'],
    load: async ({ page, pageSize, filters, sort }) =>
      rowsOf(
        await agentCustomersApi.list({
          page,
          pageSize,
          keyword: filters.keyword.trim() || undefined,
          status: filters.status,
          sort: sort.field,
          order: sort.order,
        }),
      ),
    onError: (e) => toast.error(errorText(e, '获取客户列表失败')),
  });

  const reloadAll = () => {
    list.reload();
    figures.reload();
  };
  const actions = useCustomerActions(reloadAll, initialPassword);

  // Searching starts again from the first page.
  const search = () => {
    list.table.onChange({ current: 1 }, {}, {});
    list.applyFilters({ ...draft });
  };

  return (
    <div>
      <Crumbs items={[{ key: 'home', title: <Link href="/agent/dashboard">代理后台</Link> }, { key: 'customers', title: '客户管理' }]} style={{ marginBottom: 12 }} />
      {figures.failed ? <LoadError text="客户统计加载失败" onRetry={figures.reload} /> : <CustomerFigures stats={figures.stats} />}
      <Card
        title={
          <div>
            <h1 style={{ fontSize: 18, fontWeight: 600, margin: 0, color: palette.text }}>客户管理</h1>
            <div style={{ fontSize: 13, fontWeight: 400, color: palette.textSecondary }}>开通、设置、查看名下客户</div>
          </div>
        }
        extra={
          <Space>
            <Button icon={<ReloadOutlined />} onClick={reloadAll}>
              刷新
            </Button>
            <Button type="primary" icon={<PlusOutlined />} onClick={() => setDialog({ editing: null })}>
              新建客户
            </Button>
          </Space>
        }
      >
        <Space wrap style={{ marginBottom: 16 }}>
          <Input
            allowClear
            prefix={<SearchOutlined />}
            placeholder="搜索手机号/姓名"
            style={{ width: 240 }}
            value={draft.keyword}
            onChange={(e) => setDraft({ ...draft, keyword: e.target.value })}
            onPressEnter={search}
          />
          <Select
            aria-label="状态筛选"
            allowClear
            placeholder="状态"
            style={{ width: 120 }}
            value={draft.status}
            onChange={(v?: string) => setDraft({ ...draft, status: v })}
            options={vocabOptions(CUSTOMER_STATES)}
          />
          <Button type="primary" icon={<SearchOutlined />} onClick={search}>
            搜索
          </Button>
        </Space>
        {list.failed ? <LoadError text="客户列表加载失败" onRetry={list.reload} /> : null}
        <CustomerTable
          sort={list.sort}
          table={list.table}
          initialPassword={initialPassword}
          onDetail={setDetail}
          onEdit={(c) => setDialog({ editing: c })}
          onToggle={(c) => void actions.toggle(c)}
          onResetPassword={(c) => void actions.resetPassword(c)}
        />
      </Card>
      {dialog ? (
        <CustomerDialog open editing={dialog.editing} initialPassword={initialPassword} onClose={() => setDialog(null)} onSaved={reloadAll} />
      ) : null}
      <CustomerDrawer customer={detail} onClose={() => setDetail(null)} onChanged={reloadAll} />
    </div>
  );
}
