'use client';

// The automatic search page's configurations and actions.

import { useCallback, useEffect, useState } from 'react';
import type { Id } from '@/lib/endpoints/page';
import { recruitmentApi, type SearchConfig, type SearchResult } from '@/lib/endpoints/recruitment';
import { errorText } from '@/lib/errors';
import { searchDoneText } from '@/lib/recruitment/rules';
import { toast } from '@/lib/toast';

/** The automatic search page's configurations and their actions. */
export function useSearchConfigs() {
  const [configs, setConfigs] = useState<SearchConfig[]>([]);
  const [loading, setLoading] = useState(true);
  const [searching, setSearching] = useState<Id | null>(null);
  const [result, setResult] = useState<SearchResult | null>(null);

  const reload = useCallback(async () => {
    setLoading(true);
    try {
      setConfigs(await recruitmentApi.configs());
    } catch (e) {
      setConfigs([]);
      toast.error(errorText(e, '加载搜索配置失败'));
    } finally {
      setLoading(false);
    }
  }, []);

  useEffect(() => {
    void reload();
  }, [reload]);

  const search = async (c: SearchConfig) => {
    setSearching(c.id);
    try {
      const found = await recruitmentApi.run(c.id);
      toast.success(searchDoneText(found.count));
      setResult(found);
    } catch (e) {
      toast.error(errorText(e, '搜索失败'));
    } finally {
      setSearching(null);
      void reload();
    }
  };

  const toggleContact = async (c: SearchConfig) => {
    const on = !c.autoContact;
    try {
      await recruitmentApi.setAutoContact(c.id, on);
      toast.success(on ? '已开启自动沟通' : '已关闭自动沟通');
    } catch (e) {
      toast.error(errorText(e, '操作失败'));
    }
    void reload();
  };

  const remove = async (c: SearchConfig) => {
    try {
      await recruitmentApi.deleteConfig(c.id);
      toast.success('已删除');
    } catch {
      toast.error('删除失败');
    }
    void reload();
  };

  return { configs, loading, reload, searching, search, toggleContact, remove, result, closeResult: () => setResult(null) };
}
