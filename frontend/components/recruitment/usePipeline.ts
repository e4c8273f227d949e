'use client';

// The recruitment board's pipeline figures.

import { useCallback, useEffect, useState } from 'react';
import { recruitmentApi, type PipelineStats } from '@/lib/endpoints/recruitment';

const ZERO: PipelineStats = { totalJobs: 0, activeJobs: 0, totalCandidates: 0, newCandidatesThisWeek: 0, scheduledInterviews: 0 };

/** The board's pipeline figures: zeros until loaded, and kept silently when a load fails. */
export function usePipeline() {
  const [stats, setStats] = useState<PipelineStats>(ZERO);
  const reload = useCallback(() => {
    recruitmentApi
      .pipeline()
      .then((s) => setStats({ ...ZERO, ...s }))
      .catch(() => undefined);
  }, []);
  useEffect(reload, [reload]);
  return { stats, reload };
}
