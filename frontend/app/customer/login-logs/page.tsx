'use client';

import dynamic from 'next/dynamic';
import { useState } from 'react';
import { Alert, Button, Card, Select, Space } from 'antd';
import LoadError from '@/components/LoadError';
import PageContainer from '@/components/PageContainer';
import LoginLogTable from '@/components/loginLogs/LoginLogTable';
import { loginLogsApi } from '@/lib/endpoints/workspace';
import { LOGIN_ACTIONS, LOGIN_STATES, type LoginLogEntry, type LoginLogFilters } from '@/lib/loginLogs/rules';
import { getUserInfo } from '@/lib/session';
import { useListPage } from '@/lib/useListPage';
import { vocabOptions } from '@/lib/vocabulary';

// Dialogs and drawers open later; they load after the page.
const LoginLogDetail = dynamic(() => import('@/components/loginLogs/LoginLogDetail'), { ssr: false });

const FILTERS = [
  { key: 'action', placeholder: '操作类型', vocabulary: LOGIN_ACTIONS },
  { key: 'status', placeholder: '状态', vocabulary: LOGIN_STATES },
] as const;

export default function LoginLogsPage() {
  const [draft, setDraft] = useState<LoginLogFilters>({});
  const [detail, setDetail] = useState<LoginLogEntry | null>(null);
  // Counted by the server over every record the filters match, not only the page shown.
  const [suspicious, setSuspicious] = useState(0);
  // The server pages, filters ("查询") and sorts by time.
  const list = useListPage<LoginLogEntry, LoginLogFilters>({
    filters: {},
    sort: { field: 'createdAt', order: 'descend' },
    pageSize: 10,
    onRestore: setDraft,
    load: async ({ filters, page, pageSize, sort }) => {
      const user = getUserInfo();
      if (!user) return { rows: [], total: 0 };
      const answer = await loginLogsApi.list({ userId: user.id, ...filters, page, pageSize, oldestFirst: sort.order === 'ascend' });
      setSuspicious(answer.suspicious);
      return { rows: answer.rows, total: answer.total };
    },
  });

  return (
    <PageContainer
      title="登录日志"
      description="查看您的账号登录记录，守护账号安全"
      breadcrumb={[{ title: '首页', href: '/customer/dashboard' }, { title: '登录日志' }]}
    >
      {suspicious > 0 && !list.failed ? (
        <Alert
          type="warning"
          showIcon
          style={{ marginBottom: 16 }}
          message={`检测到 ${suspicious} 条异常登录记录`}
          description="请检查以下登录记录，如非本人操作请立即修改密码"
        />
      ) : null}
      <Card>
        <Space wrap style={{ marginBottom: 16 }}>
          {FILTERS.map((f) => (
            <Select
              aria-label={f.placeholder}
              key={f.key}
              allowClear
              placeholder={f.placeholder}
              style={{ width: 140 }}
              value={draft[f.key]}
              onChange={(value?: string) => setDraft({ ...draft, [f.key]: value })}
              options={vocabOptions(f.vocabulary)}
            />
          ))}
          <Button type="primary" onClick={() => list.applyFilters(draft)}>
            查询
          </Button>
        </Space>
        {list.failed ? <LoadError text="登录日志加载失败" onRetry={list.reload} /> : null}
        <LoginLogTable table={list.table} failed={list.failed} onOpen={setDetail} />
      </Card>
      <LoginLogDetail entry={detail} onClose={() => setDetail(null)} />
    </PageContainer>
  );
}
