'use client';

import dynamic from 'next/dynamic';
import { useState } from 'react';
import { Alert, Button, Card, Select, Space } from 'antd';
import PageContainer from '@/components/PageContainer';
import LoginLogTable from '@/components/loginLogs/LoginLogTable';
import { loginLogsApi } from '@/lib/endpoints/workspace';
import { countSuspicious, LOGIN_ACTIONS, LOGIN_STATES, type LoginLogEntry, type LoginLogFilters } from '@/lib/loginLogs/rules';
import { getUserInfo } from '@/lib/session';
import { useListPage } from '@/lib/useListPage';
import { vocabOptions } from '@/lib/vocabulary';

// Dialogs and drawers open later; they load after the page.
const LoginLogDetail = dynamic(() => import('@/components/loginLogs/LoginLogDetail'), { ssr: false });

// The filters go to the server when "查询" is pressed; paging and sorting happen on the loaded rows.
async function loadLogs({ filters }: { filters: LoginLogFilters }) {
  const user = getUserInfo();
  if (!user) return { rows: [] };
  try {
    const answer = await loginLogsApi.list({ userId: user.id, ...filters });
    return { rows: Array.isArray(answer?.logs) ? answer.logs : [] };
  } catch {
    return { rows: [] };
  }
}

const FILTERS = [
  { key: 'action', placeholder: '操作类型', vocabulary: LOGIN_ACTIONS },
  { key: 'status', placeholder: '状态', vocabulary: LOGIN_STATES },
] as const;

export default function LoginLogsPage() {
  const [draft, setDraft] = useState<LoginLogFilters>({});
  const [detail, setDetail] = useState<LoginLogEntry | null>(null);
  const list = useListPage<LoginLogEntry, LoginLogFilters>({
    filters: {},
    sort: { field: 'createdAt', order: 'descend' },
    reloadOn: ['filters'],
    load: loadLogs,
  });
  const suspicious = countSuspicious(list.rows);

  return (
    <PageContainer
      title="登录日志"
      description="查看您的账号登录记录，守护账号安全"
      breadcrumb={[{ title: '首页', href: '/customer/dashboard' }, { title: '登录日志' }]}
    >
      {suspicious > 0 ? (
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
        <LoginLogTable table={list.table} onOpen={setDetail} />
      </Card>
      <LoginLogDetail entry={detail} onClose={() => setDetail(null)} />
    </PageContainer>
  );
}
