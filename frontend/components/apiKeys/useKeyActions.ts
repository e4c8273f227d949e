// Choosing, testing and removing provider keys.

import { useState } from 'react';
import { aiKeysApi } from '@/lib/endpoints/aiKeys';
import { choiceFailure, testOutcome, testTransportFailure, transportFailure, type KeyEntry } from '@/lib/apiKeys/rules';
import { toast } from '@/lib/toast';

/** Primary/secondary choice, connection test and deletion; `reload` shows their outcome. */
export function useKeyActions(reload: () => void) {
  const [testing, setTesting] = useState<number | null>(null);

  const choose = async (entry: KeyEntry, primary: boolean) => {
    try {
      const answer = primary ? await aiKeysApi.setPrimary(entry.id) : await aiKeysApi.setSecondary(entry.id);
      if (answer.success === true) {
        toast.success(primary ? '已设置为主Key' : '已设为备用Key');
        reload();
      } else {
        toast.error(choiceFailure(answer));
      }
    } catch (err) {
      toast.error(transportFailure(err, '设置失败'));
    }
  };

  const test = async (entry: KeyEntry) => {
    setTesting(entry.id);
    try {
      const outcome = testOutcome(entry.providerName, await aiKeysApi.test(entry.id));
      if (outcome.ok) toast.success(outcome.text);
      else toast.error(outcome.text);
    } catch (err) {
      toast.error(testTransportFailure(entry.providerName, err));
    } finally {
      setTesting(null);
    }
  };

  const remove = async (entry: KeyEntry) => {
    try {
      await aiKeysApi.remove(entry.id);
    } catch {
      // The answer is not examined; the reload shows what happened.
    }
    toast.success('已删除');
    reload();
  };

  return { testing, choose, test, remove };
}
