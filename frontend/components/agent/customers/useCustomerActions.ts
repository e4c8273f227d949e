// Freeze, unfreeze and password reset from the agent's customer list.

import { agentCustomersApi, type AgentCustomer } from '@/lib/endpoints/agentCustomers';
import { actionErrorText } from '@/lib/agent/rules';
import { toast } from '@/lib/toast';

/** Freeze/unfreeze and password reset of a row; the list reloads after either, failed or not. */
export function useCustomerActions(reload: () => void, initialPassword: string | null) {
  const toggle = async (c: AgentCustomer) => {
    try {
      await agentCustomersApi.toggleStatus(c.id);
      toast.success(c.status === 'active' ? '已冻结' : '已解冻');
    } catch (e) {
      toast.error(actionErrorText(e));
    } finally {
      reload();
    }
  };

  const resetPassword = async (c: AgentCustomer) => {
    try {
      await agentCustomersApi.resetPassword(c.id, initialPassword ?? '');
      toast.success(`密码已重置为 ${initialPassword ?? ''}`);
    } catch (e) {
      const text = actionErrorText(e);
      toast.error(text === '操作失败' ? '重置失败' : text);
    } finally {
      reload();
    }
  };

  return { toggle, resetPassword };
}
