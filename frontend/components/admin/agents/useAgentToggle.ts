// Freezing and unfreezing agents from the administrator's list.

import { adminApi, type AdminAgent } from '@/lib/endpoints/admin';
import { errorText } from '@/lib/errors';
import { toast } from '@/lib/toast';

/** Freeze or unfreeze an agent; the list reloads either way. */
export function useAgentToggle(reload: () => void) {
  return async (a: AdminAgent) => {
    const freezing = a.status === 'active';
    try {
      await adminApi.setAgentStatus(a.id, freezing ? 'frozen' : 'active');
      toast.success(`${a.name} ${freezing ? '已冻结' : '已解冻'}`);
    } catch (e) {
      toast.error(errorText(e, '操作失败'));
    } finally {
      reload();
    }
  };
}
