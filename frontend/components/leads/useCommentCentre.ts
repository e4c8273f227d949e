'use client';

// The comment centre's state: accounts, limits, risk, the platform's quota, the delivery
// records and the automatic tasks; each part reloads on its own.
import { useCallback, useEffect, useState } from 'react';
import type { Id } from '@/lib/endpoints/page';
import {
  commentDeliveryApi,
  type AutoCommentTask,
  type PlatformLimit,
  type Quota,
  type RecordPage,
  type RiskEntry,
} from '@/lib/endpoints/commentDelivery';
import { socialAccountsApi, type SocialAccount } from '@/lib/endpoints/socialAccounts';
import { errorText } from '@/lib/errors';
import { toast } from '@/lib/toast';

export function useCommentCentre(userId: Id | undefined) {
  const [accounts, setAccounts] = useState<SocialAccount[]>([]);
  const [limits, setLimits] = useState<PlatformLimit[]>([]);
  const [risk, setRisk] = useState<RiskEntry[]>([]);
  const [platform, setPlatform] = useState<string | undefined>(undefined);
  const [quota, setQuota] = useState<Quota | null>(null);
  const [records, setRecords] = useState<RecordPage>({ total: 0, page: 1, pageSize: 20, records: [] });
  const [recordsLoading, setRecordsLoading] = useState(true);
  const [tasks, setTasks] = useState<AutoCommentTask[]>([]);
  const [tasksLoading, setTasksLoading] = useState(true);

  const loadRisk = useCallback(() => {
    commentDeliveryApi.risk().then(setRisk, (e) => toast.error(errorText(e, '加载风控状态失败')));
  }, []);

  const loadRecords = useCallback((page: number) => {
    setRecordsLoading(true);
    commentDeliveryApi
      .records(page, 20)
      .then(setRecords, (e) => toast.error(errorText(e, '加载发送记录失败')))
      .finally(() => setRecordsLoading(false));
  }, []);

  const loadQuota = useCallback((p: string | undefined) => {
    if (!p) {
      setQuota(null);
      return;
    }
    commentDeliveryApi.quota(p).then(setQuota, () => setQuota(null));
  }, []);

  const loadTasks = useCallback(() => {
    setTasksLoading(true);
    commentDeliveryApi
      .tasks()
      .then(setTasks, (e) => toast.error(errorText(e, '加载任务失败')))
      .finally(() => setTasksLoading(false));
  }, []);

  useEffect(() => {
    commentDeliveryApi.limits().then(setLimits, () => setLimits([]));
    loadRisk();
    loadRecords(1);
  }, [loadRisk, loadRecords]);

  useEffect(() => {
    if (userId === undefined) return;
    socialAccountsApi.list(userId).then(setAccounts, (e) => toast.error(errorText(e, '加载账号失败')));
    loadTasks();
  }, [userId, loadTasks]);

  useEffect(() => loadQuota(platform), [platform, loadQuota]);

  return {
    accounts,
    limits,
    risk,
    loadRisk,
    platform,
    setPlatform,
    quota,
    reloadQuota: () => loadQuota(platform),
    records,
    recordsLoading,
    loadRecords,
    tasks,
    tasksLoading,
    loadTasks,
  };
}

export type CommentCentre = ReturnType<typeof useCommentCentre>;
