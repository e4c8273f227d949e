'use client';

// One candidate in full.

import Link from 'next/link';
import { Button, Descriptions, Drawer, Space } from 'antd';
import VocabTag from '@/components/VocabTag';
import type { Candidate } from '@/lib/endpoints/recruitment';
import { localTime } from '@/lib/leads/format';
import { CANDIDATE_STAGES, educationExperience, matchText, skillsText, sourceText } from '@/lib/recruitment/rules';

interface Props {
  candidate: Candidate;
  contacting: boolean;
  onContact: (c: Candidate) => void;
  onClose: () => void;
}

/** Everything the pool knows of one candidate. */
export default function CandidateDrawer({ candidate: c, contacting, onContact, onClose }: Props) {
  const text = (v?: string | null) => v || '—';
  return (
    <Drawer
      open
      width={520}
      title={
        <Space>
          <span>{c.name}</span>
          <VocabTag vocabulary={CANDIDATE_STAGES} value={c.status} />
        </Space>
      }
      onClose={onClose}
      footer={
        <Space>
          <Button type="primary" loading={contacting} onClick={() => onContact(c)}>
            联系候选人
          </Button>
          <Link href="/customer/recruitment/auto">
            <Button>去自动招聘</Button>
          </Link>
        </Space>
      }
    >
      <Descriptions column={1} bordered size="small" labelStyle={{ width: 110 }} data-testid="candidate-detail">
        <Descriptions.Item label="应聘岗位">{c.RecruitmentPost?.title || '—'}</Descriptions.Item>
        <Descriptions.Item label="来源平台">{sourceText(c)}</Descriptions.Item>
        <Descriptions.Item label="匹配度">{matchText(c.matchScore)}</Descriptions.Item>
        <Descriptions.Item label="手机">{text(c.phone)}</Descriptions.Item>
        <Descriptions.Item label="邮箱">{text(c.email)}</Descriptions.Item>
        <Descriptions.Item label="地区">{text(c.location)}</Descriptions.Item>
        <Descriptions.Item label="学历/经验">{educationExperience(c)}</Descriptions.Item>
        <Descriptions.Item label="技能">{skillsText(c.skills)}</Descriptions.Item>
        <Descriptions.Item label="最近沟通">{localTime(c.lastContactedAt)}</Descriptions.Item>
        <Descriptions.Item label="来源链接">
          {c.sourceUrl ? (
            <a href={c.sourceUrl} target="_blank" rel="noopener noreferrer">
              打开原始链接
            </a>
          ) : (
            '—'
          )}
        </Descriptions.Item>
        <Descriptions.Item label="备注">{text(c.notes)}</Descriptions.Item>
        <Descriptions.Item label="简历摘要">
          <span style={{ whiteSpace: 'pre-wrap' }}>{text(c.resume)}</span>
        </Descriptions.Item>
      </Descriptions>
    </Drawer>
  );
}
