'use client';

// The customer's jobs for a selector.

import { useEffect, useState } from 'react';
import { recruitmentApi, type Job } from '@/lib/endpoints/recruitment';

/** The customer's jobs for a selector, loaded once (an empty list when that fails). */
export function useJobNames() {
  const [jobs, setJobs] = useState<Job[]>([]);
  useEffect(() => {
    let live = true;
    recruitmentApi
      .jobNames()
      .then((rows) => live && setJobs(rows))
      .catch(() => undefined);
    return () => {
      live = false;
    };
  }, []);
  return jobs.map((j) => ({ value: String(j.id), label: j.title }));
}
