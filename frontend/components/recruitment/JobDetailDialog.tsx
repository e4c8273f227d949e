'use client';

// A job in full.

import { useEffect, useState } from 'react';
import { Descriptions, Modal, Skeleton } from 'antd';
import VocabTag from '@/components/VocabTag';
import { recruitmentApi, type Job } from '@/lib/endpoints/recruitment';
import type { Id } from '@/lib/endpoints/page';
import { errorText } from '@/lib/errors';
import { localTime } from '@/lib/leads/format';
import { JOB_STATES, postingSalary } from '@/lib/recruitment/rules';
import { toast } from '@/lib/toast';

interface Props {
  jobId: Id;
  onClose: () => void;
}

/** "详情": the job as the platform has it now. */
export default function JobDetailDialog({ jobId, onClose }: Props) {
  const [job, setJob] = useState<Job | null>(null);
  const [failed, setFailed] = useState(false);
  useEffect(() => {
    let live = true;
    recruitmentApi
      .job(jobId)
      .then((j) => live && setJob(j))
      .catch((e: unknown) => {
        if (!live) return;
        setFailed(true);
        toast.error(errorText(e, '加载岗位详情失败'));
      });
    return () => {
      live = false;
    };
  }, [jobId]);

  const text = (v?: string | null) => v || '-';
  return (
    <Modal open width={640} title="岗位详情" footer={null} onCancel={onClose}>
      {job ? (
        <Descriptions column={1} colon={false} labelStyle={{ width: 100 }} data-testid="job-detail">
          <Descriptions.Item label="岗位名称：">{job.title}</Descriptions.Item>
          <Descriptions.Item label="薪资范围：">{postingSalary(job)}</Descriptions.Item>
          <Descriptions.Item label="学历要求：">{text(job.education)}</Descriptions.Item>
          <Descriptions.Item label="经验要求：">{text(job.experience)}</Descriptions.Item>
          <Descriptions.Item label="工作类型：">{text(job.jobType)}</Descriptions.Item>
          <Descriptions.Item label="候选人：">{job.candidateCount ?? 0}</Descriptions.Item>
          <Descriptions.Item label="状态：">
            <VocabTag vocabulary={JOB_STATES} value={job.status} />
          </Descriptions.Item>
          <Descriptions.Item label="岗位描述：">
            <span style={{ whiteSpace: 'pre-wrap' }}>{text(job.description)}</span>
          </Descriptions.Item>
          <Descriptions.Item label="任职要求：">
            <span style={{ whiteSpace: 'pre-wrap' }}>{text(job.requirements)}</span>
          </Descriptions.Item>
          <Descriptions.Item label="福利待遇：">
            <span style={{ whiteSpace: 'pre-wrap' }}>{text(job.benefits)}</span>
          </Descriptions.Item>
          <Descriptions.Item label="发布时间：">{localTime(job.createdAt)}</Descriptions.Item>
        </Descriptions>
      ) : failed ? (
        <div>岗位详情加载失败，请稍后重试</div>
      ) : (
        <Skeleton active paragraph={{ rows: 8 }} />
      )}
    </Modal>
  );
}
