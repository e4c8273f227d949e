// Display rules of the recruitment pages: vocabularies, stage labels, salaries, figures
// counted over the shown rows and the search configuration's summary.
import dayjs from 'dayjs';
import type { AuthPlatform } from '@/lib/leads/rules';
import type { Candidate, Job, SearchConfig } from '@/lib/endpoints/recruitment';
import type { Vocabulary } from '@/lib/vocabulary';
import { vocabLabel } from '@/lib/vocabulary';

export const JOB_STATES: Vocabulary = [
  { value: 'recruiting', label: '招聘中', color: 'blue' },
  { value: 'paused', label: '已暂停', color: 'orange' },
  { value: 'closed', label: '已关闭', color: 'default' },
];

export const EDUCATIONS = ['不限', '大专', '本科', '硕士', '博士'] as const;
export const EXPERIENCES = ['不限', '1-3年', '3-5年', '5-10年', '10年以上'] as const;
export const JOB_TYPES = ['全职', '兼职', '实习', '远程'] as const;
/** The board's edit dialog offers fewer choices than the create dialog. */
export const BOARD_EDIT_EDUCATIONS = EDUCATIONS.filter((e) => e !== '博士');
export const BOARD_EDIT_EXPERIENCES = EXPERIENCES.filter((e) => e !== '10年以上');
export const CONFIG_EDUCATIONS = ['不限', '大专', '本科', '硕士'] as const;

export const CANDIDATE_STAGES: Vocabulary = [
  { value: 'screening', label: '筛选中', color: 'default' },
  { value: 'matched', label: '已匹配', color: 'blue' },
  { value: 'contacted', label: '已联系', color: 'geekblue' },
  { value: 'replied', label: '已回复', color: 'cyan' },
  { value: 'interview_scheduled', label: '已约面试', color: 'purple' },
  { value: 'interview_completed', label: '面试完成', color: 'magenta' },
  { value: 'offered', label: '已发Offer', color: 'gold' },
  { value: 'hired', label: '已入职', color: 'green' },
  { value: 'rejected', label: '已拒绝', color: 'red' },
  { value: 'expired', label: '已过期', color: 'default' },
  { value: 'failed', label: '沟通失败', color: 'orange' },
  { value: 'pending', label: '待处理', color: 'default' },
];

export const stageLabel = (stage: string) => vocabLabel(stage, CANDIDATE_STAGES);

/** A move's toast: the server's message, which names the new stage. */
export const movedText = (message: string) => message || '候选人阶段已更新';

/** Candidate platforms; `boss` is the older name of `bosszhipin`. */
export const CANDIDATE_PLATFORMS: Vocabulary = [
  { value: 'bosszhipin', label: 'BOSS直聘' },
  { value: 'boss', label: 'BOSS直聘' },
  { value: 'zhilian', label: '智联招聘' },
  { value: '51job', label: '前程无忧' },
  { value: 'liepin', label: '猎聘' },
  { value: 'lagou', label: '拉勾' },
  { value: 'manual', label: '手动录入' },
];

/** Job platforms without a connector yet: shown, never chosen for a search. */
export const UNCONNECTED_PLATFORMS: readonly string[] = ['51job', 'liepin', 'lagou'];
export const NOT_CONNECTED = '暂未接入';

/** The search dialog's platform choices: the unconnected ones marked and disabled. */
export function configPlatformOptions(): { value: string; label: string; disabled?: boolean }[] {
  return CONFIG_PLATFORMS.map((p) =>
    UNCONNECTED_PLATFORMS.includes(p.value) ? { value: p.value, label: `${p.label}（${NOT_CONNECTED}）`, disabled: true } : { value: p.value, label: p.label },
  );
}

/** Platforms a search configuration can name; none means every platform. */
export const CONFIG_PLATFORMS: Vocabulary = [
  { value: 'boss', label: 'BOSS直聘' },
  { value: 'zhilian', label: '智联招聘' },
  { value: '51job', label: '前程无忧' },
  { value: 'liepin', label: '猎聘' },
  { value: 'lagou', label: '拉勾' },
];

export const JOB_PLATFORMS: readonly AuthPlatform[] = [
  { value: 'bosszhipin', label: 'BOSS直聘', color: '#00B8FF', background: '#e8f7ff', line: '扫码登录 BOSS直聘，用于真实候选人搜索与私信' },
  { value: 'zhilian', label: '智联招聘', color: '#E60012', background: '#fff0f1', line: '扫码登录智联招聘，用于真实候选人搜索与私信' },
];

// ---- jobs

const isAmount = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);

/** The board's salary: thousands as they are ("15.5k-30k"), "-" unless both ends are set. */
export function boardSalary(job: Pick<Job, 'salaryMin' | 'salaryMax'>): string {
  if (!isAmount(job.salaryMin) || !isAmount(job.salaryMax)) return '-';
  return `${job.salaryMin / 1000}k-${job.salaryMax / 1000}k`;
}

/** The postings page's salary: rounded thousands ("16k-30k"), "-" unless both ends are set. */
export function postingSalary(job: Pick<Job, 'salaryMin' | 'salaryMax'>): string {
  if (!isAmount(job.salaryMin) || !isAmount(job.salaryMax)) return '-';
  return `${Math.round(job.salaryMin / 1000)}k-${Math.round(job.salaryMax / 1000)}k`;
}

export interface PostingFigures {
  all: number;
  recruiting: number;
  paused: number;
  closed: number;
}

/** "全部岗位" is the list's total (of the filter); the states are counted over the page shown. */
export function postingFigures(rows: readonly Pick<Job, 'status'>[], total: number): PostingFigures {
  const count = (s: string) => rows.filter((r) => r.status === s).length;
  return { all: total, recruiting: count('recruiting'), paused: count('paused'), closed: count('closed') };
}

/** A job's state change: the confirmation, the new state and the message after it. */
export interface JobStateAction {
  label: string;
  confirm: string;
  status: 'recruiting' | 'paused' | 'closed';
  done: string;
}

export function jobStateActions(status: string): JobStateAction[] {
  const actions: JobStateAction[] = [];
  if (status === 'recruiting') actions.push({ label: '暂停', confirm: '确定暂停该岗位？', status: 'paused', done: '已暂停' });
  if (status === 'paused') actions.push({ label: '恢复', confirm: '确定恢复招聘？', status: 'recruiting', done: '已恢复招聘' });
  if (status !== 'closed') actions.push({ label: '关闭', confirm: '确定关闭该岗位？', status: 'closed', done: '已关闭' });
  return actions;
}

/** "MM-DD HH:mm" of a server time, or `empty`. */
export function shortTime(value: string | null | undefined, empty = '-'): string {
  if (!value) return empty;
  const d = dayjs(value);
  return d.isValid() ? d.format('MM-DD HH:mm') : value;
}

// ---- candidates

export interface CandidateFigures {
  shown: number;
  fromPlatforms: number;
  contactedOrReplied: number;
  toFollow: number;
}

/** The pool's figures, over the rows of the page shown. */
export function candidateFigures(rows: readonly Pick<Candidate, 'platform' | 'status'>[]): CandidateFigures {
  const inStages = (...s: string[]) => rows.filter((r) => s.includes(r.status)).length;
  return {
    shown: rows.length,
    fromPlatforms: rows.filter((r) => !!r.platform).length,
    contactedOrReplied: inStages('contacted', 'replied'),
    toFollow: inStages('pending', 'screening', 'matched'),
  };
}

/** Where a candidate came from: the platform's name, else the AI or manual text. */
export function sourceText(c: Pick<Candidate, 'platform' | 'source'>): string {
  if (c.platform) return vocabLabel(c.platform, CANDIDATE_PLATFORMS);
  return c.source === 'ai' ? 'AI推荐' : '手动';
}

export const educationExperience = (c: Pick<Candidate, 'education' | 'experience'>) =>
  `${c.education || '不限'} / ${c.experience || '—'}`;

export const matchText = (score: number | null | undefined) => (typeof score === 'number' && score > 0 ? `${score}%` : '—');

export function skillsText(skills: Candidate['skills']): string {
  if (Array.isArray(skills)) return skills.filter(Boolean).join('、') || '—';
  return skills || '—';
}

export const EMPTY_POOL = '暂无候选人，请先到「自动招聘」创建搜索配置执行搜索';

/** The contact answer as a toast: success with its text, else a warning. */
export function contactOutcome(answer: { success?: boolean; message?: string }): { kind: 'success' | 'warning'; text: string } {
  return answer.success
    ? { kind: 'success', text: answer.message || '沟通消息已发送' }
    : { kind: 'warning', text: answer.message || '沟通消息未送达' };
}

// ---- search configurations

/** The configuration's first line: its keywords, or "未设置关键词". */
export const configTitle = (c: Pick<SearchConfig, 'keywords'>) => c.keywords?.trim() || '未设置关键词';

/** The configuration's second line: place and platform. */
export function configScope(c: Pick<SearchConfig, 'location' | 'platform'>): string {
  const platform = c.platform ? vocabLabel(c.platform, CONFIG_PLATFORMS, CANDIDATE_PLATFORMS) : '全部平台';
  return `${c.location?.trim() || '全国'} · ${platform}`;
}

export function configRequirements(c: Pick<SearchConfig, 'education' | 'experienceMin' | 'experienceMax'>): string {
  return `${c.education || '不限'} / ${c.experienceMin ?? 0}-${c.experienceMax ?? 99}年`;
}

export interface ConfigFigures {
  active: number;
  total: number;
  searched: number;
  autoContacting: number;
}

/** Active configurations of all, those that have searched, and those messaging on their own (active with auto-contact). */
export function configFigures(configs: readonly Pick<SearchConfig, 'status' | 'lastSearchedAt' | 'autoContact'>[]): ConfigFigures {
  const active = configs.filter((c) => c.status === 'active');
  return {
    active: active.length,
    total: configs.length,
    searched: configs.filter((c) => !!c.lastSearchedAt).length,
    autoContacting: active.filter((c) => c.autoContact).length,
  };
}

export const AUTOMATION_ON =
  '全自动化已启用：启用状态的搜索配置由系统每 30 分钟自动执行真实搜索，开启「自动沟通」后对匹配候选人自动发送私信；超时未回复的候选人每 10 分钟自动流转处理。';

export interface AutomationState {
  ready: boolean;
  text: string;
  /** What is missing, in the order to fix it. */
  missing: ('config' | 'account')[];
}

/** Whether the scheduled searches can run: an enabled configuration and an authorised job-platform account. */
export function automationState(activeConfigs: number, authorisedAccounts: number): AutomationState {
  const missing: AutomationState['missing'] = [];
  if (activeConfigs <= 0) missing.push('config');
  if (authorisedAccounts <= 0) missing.push('account');
  if (!missing.length) return { ready: true, text: AUTOMATION_ON, missing };
  const parts = missing.map((m) => (m === 'config' ? '尚无启用状态的搜索配置' : '尚未授权招聘平台账号（BOSS直聘 / 智联招聘）'));
  return { ready: false, text: `全自动化未启用：${parts.join('；')}。完成后系统每 30 分钟自动执行真实搜索。`, missing };
}

export const searchDoneText = (count: number) => `搜索完成，找到 ${count} 个候选人`;
export const searchResultTitle = (count: number) => `搜索结果 - 找到 ${count} 个候选人`;

export const CONTACT_TEMPLATE_MAX = 500;
