// The OK button of form dialogs: check, send, close on success.

import { useState } from 'react';
import type { FormInstance } from 'antd';

/**
 * A form dialog's OK button: the form is checked first (a field in error stays
 * marked and nothing is sent), then `submit` runs while `saving` is set. `submit`
 * reports its own outcome.
 */
export function useFormDialog<T>(form: FormInstance<T>, submit: (values: T) => Promise<void>) {
  const [saving, setSaving] = useState(false);
  const confirm = async () => {
    let values: T;
    try {
      values = await form.validateFields();
    } catch {
      return;
    }
    setSaving(true);
    try {
      await submit(values);
    } finally {
      setSaving(false);
    }
  };
  return { saving, confirm };
}
