// Accepting tickets and moving them on.

import { agentDisplayName, type AgentTicket } from '@/lib/agent/rules';
import { ticketsApi } from '@/lib/endpoints/tickets';
import type { UserInfo } from '@/lib/session';
import { toast } from '@/lib/toast';

/** Accepting a ticket and moving it on; each reports its outcome and says whether it worked. */
export function useTicketActions(user: UserInfo | null) {
  const accept = async (t: Pick<AgentTicket, 'id'>): Promise<boolean> => {
    try {
      await ticketsApi.setState(t.id, {
        status: 'processing',
        assigneeId: user?.id === undefined || user?.id === null ? undefined : Number(user.id),
        assigneeName: agentDisplayName(user),
      });
      toast.success('已接单，工单处理中');
      return true;
    } catch {
      toast.error('接单失败');
      return false;
    }
  };

  const settle = async (t: Pick<AgentTicket, 'id'>, status: 'resolved' | 'closed'): Promise<boolean> => {
    try {
      await ticketsApi.setState(t.id, { status });
      toast.success(status === 'resolved' ? '工单已标记为已解决' : '工单已关闭');
      return true;
    } catch {
      toast.error('状态更新失败');
      return false;
    }
  };

  return { accept, settle };
}
