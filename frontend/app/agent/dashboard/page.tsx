'use client';

import { Spin } from 'antd';
import { useAuth } from '@/components/AuthProvider';
import LoadError from '@/components/LoadError';
import RecentCustomers from '@/components/agent/dashboard/RecentCustomers';
import WorkbenchBanner from '@/components/agent/dashboard/WorkbenchBanner';
import { BusinessLineCards, PendingTicketsLine, WorkbenchFigureCards } from '@/components/agent/dashboard/WorkbenchFigures';
import { useWorkbench } from '@/components/agent/dashboard/useWorkbench';

export default function AgentDashboardPage() {
  const { user } = useAuth();
  const w = useWorkbench();
  const figures = () => {
    if (w.lines.length > 0) return <BusinessLineCards lines={w.lines} />;
    if (w.failed.lines || w.failed.stats) return <LoadError text="业务数据加载失败" onRetry={w.reload} />;
    return <WorkbenchFigureCards period={w.period} stats={w.stats} />;
  };
  return (
    <Spin spinning={w.loading} size="large">
      <WorkbenchBanner user={user} period={w.period} stats={w.stats} failed={w.failed.stats} onPeriod={w.setPeriod} onReload={w.reload} />
      {w.failed.stats ? <LoadError text="统计数据加载失败" onRetry={w.reload} /> : null}
      {figures()}
      {w.failed.stats ? null : <PendingTicketsLine period={w.period} stats={w.stats} />}
      <RecentCustomers rows={w.recent} failed={w.failed.recent} onRetry={w.reload} />
    </Spin>
  );
}
