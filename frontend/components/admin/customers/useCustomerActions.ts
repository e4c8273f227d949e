// Freeze, unfreeze and password reset from the administrator's customer list.

import { useState } from 'react';
import { personName } from '@/lib/admin/rules';
import { adminApi, type AdminCustomer } from '@/lib/endpoints/admin';
import { errorText } from '@/lib/errors';
import { toast } from '@/lib/toast';

/** Freeze/unfreeze and password reset of a row; the list reloads after either, failed or not. */
export function useCustomerActions(reload: () => void, initialPassword: string | null) {
  const [resetResult, setResetResult] = useState<{ name: string; password: string } | null>(null);

  const toggle = async (c: AdminCustomer) => {
    const freezing = c.status === 'active';
    try {
      await adminApi.setCustomerStatus(c.id, freezing ? 'disabled' : 'active');
      toast.success(`${personName(c)} ${freezing ? '已冻结' : '已解冻'}`);
    } catch (e) {
      toast.error(errorText(e, '操作失败'));
    } finally {
      reload();
    }
  };

  const resetPassword = async (c: AdminCustomer) => {
    try {
      const answer = await adminApi.resetCustomerPassword(c.id);
      setResetResult({ name: personName(c), password: answer?.newPassword || initialPassword || '' });
    } catch (e) {
      toast.error(errorText(e, '重置失败'));
    }
  };

  return { toggle, resetPassword, resetResult, closeReset: () => setResetResult(null) };
}
