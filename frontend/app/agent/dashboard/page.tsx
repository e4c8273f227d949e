'use client';

import { Spin } from 'antd';
import { useAuth } from '@/components/AuthProvider';
import RecentCustomers from '@/components/agent/dashboard/RecentCustomers';
import WorkbenchBanner from '@/components/agent/dashboard/WorkbenchBanner';
import { BusinessLineCards, PendingTicketsLine, WorkbenchFigureCards } from '@/components/agent/dashboard/WorkbenchFigures';
import { useWorkbench } from '@/components/agent/dashboard/useWorkbench';

export default function AgentDashboardPage() {
  const { user } = useAuth();
  const w = useWorkbench();
  return (
    <Spin spinning={w.loading} size="large">
      <WorkbenchBanner user={user} period={w.period} stats={w.stats} onPeriod={w.setPeriod} onReload={w.reload} />
      {w.lines.length > 0 ? <BusinessLineCards lines={w.lines} /> : <WorkbenchFigureCards period={w.period} stats={w.stats} />}
      <PendingTicketsLine period={w.period} stats={w.stats} />
      <RecentCustomers rows={w.recent} />
    </Spin>
  );
}
