import { describe, expect, it } from 'vitest';
import {
  boardSalary,
  candidateFigures,
  configFigures,
  configRequirements,
  configScope,
  configTitle,
  contactOutcome,
  educationExperience,
  jobStateActions,
  matchText,
  movedText,
  postingFigures,
  postingSalary,
  sourceText,
  automationState,
  configPlatformOptions,
} from '@/lib/recruitment/rules';
import type { SearchConfig } from '@/lib/endpoints/recruitment';

describe('moved toast', () => {
  it.each([
    ['候选人已流转至「已约面试」', '候选人已流转至「已约面试」'],
    ['', '候选人阶段已更新'],
  ])('the answer %j reads %j', (message, text) => {
    expect(movedText(message)).toBe(text);
  });
});

describe('salaries', () => {
  it.each([
    [{ salaryMin: 15500, salaryMax: 30000 }, '15.5k-30k', '16k-30k'],
    [{ salaryMin: 15000, salaryMax: 30000 }, '15k-30k', '15k-30k'],
    [{ salaryMin: 8400, salaryMax: 12600 }, '8.4k-12.6k', '8k-13k'],
    [{ salaryMin: 0, salaryMax: 5000 }, '0k-5k', '0k-5k'],
    [{ salaryMin: 15500 }, '-', '-'],
    [{ salaryMin: 15500, salaryMax: null }, '-', '-'],
    [{ salaryMax: 30000 }, '-', '-'],
    [{}, '-', '-'],
  ])('%j reads %s on the board and %s on the postings page', (job, board, postings) => {
    expect(boardSalary(job)).toBe(board);
    expect(postingSalary(job)).toBe(postings);
  });
});

describe('postings figures', () => {
  const rows = [{ status: 'paused' }, { status: 'paused' }, { status: 'recruiting' }];
  it.each([
    ['a paused filter counts the filtered page, the total is the filtered total', rows.slice(0, 2), 12, { all: 12, recruiting: 0, paused: 2, closed: 0 }],
    ['no filter counts every state on the page', [...rows, { status: 'closed' }], 4, { all: 4, recruiting: 1, paused: 2, closed: 1 }],
    ['an empty page', [], 0, { all: 0, recruiting: 0, paused: 0, closed: 0 }],
  ])('%s', (_, shown, total, figures) => {
    expect(postingFigures(shown, total)).toEqual(figures);
  });

  it.each([
    ['recruiting', [['暂停', 'paused', '确定暂停该岗位？', '已暂停'], ['关闭', 'closed', '确定关闭该岗位？', '已关闭']]],
    ['paused', [['恢复', 'recruiting', '确定恢复招聘？', '已恢复招聘'], ['关闭', 'closed', '确定关闭该岗位？', '已关闭']]],
    ['closed', []],
  ])('a %s job offers %j', (status, actions) => {
    expect(jobStateActions(status).map((a) => [a.label, a.status, a.confirm, a.done])).toEqual(actions);
  });
});

describe('candidate pool', () => {
  it('counts its figures over the page shown', () => {
    const rows = [
      { platform: 'bosszhipin', status: 'contacted' },
      { platform: 'zhilian', status: 'replied' },
      { platform: null, status: 'screening' },
      { platform: '', status: 'matched' },
      { platform: 'lagou', status: 'pending' },
      { platform: 'liepin', status: 'hired' },
    ];
    expect(candidateFigures(rows)).toEqual({ shown: 6, fromPlatforms: 4, contactedOrReplied: 2, toFollow: 3 });
  });

  it.each([
    [{ platform: 'bosszhipin' }, 'BOSS直聘'],
    [{ platform: 'boss' }, 'BOSS直聘'],
    [{ platform: '51job' }, '前程无忧'],
    [{ platform: 'manual' }, '手动录入'],
    [{ platform: null, source: 'ai' }, 'AI推荐'],
    [{ platform: '', source: 'import' }, '手动'],
  ])('%j comes from %s', (c, text) => {
    expect(sourceText(c)).toBe(text);
  });

  it.each([
    [{ education: '本科', experience: '3-5年' }, '本科 / 3-5年'],
    [{}, '不限 / —'],
  ])('%j reads %s', (c, text) => {
    expect(educationExperience(c)).toBe(text);
  });

  it.each([
    [87, '87%'],
    [0, '—'],
    [null, '—'],
  ])('match %j reads %s', (score, text) => {
    expect(matchText(score)).toBe(text);
  });

  it.each([
    [{ success: true, message: '已发送给张三' }, { kind: 'success', text: '已发送给张三' }],
    [{ success: true }, { kind: 'success', text: '沟通消息已发送' }],
    [{ success: false, message: '对方已关闭私信' }, { kind: 'warning', text: '对方已关闭私信' }],
    [{}, { kind: 'warning', text: '沟通消息未送达' }],
  ])('contact answer %j', (answer, outcome) => {
    expect(contactOutcome(answer)).toEqual(outcome);
  });
});

describe('search configurations', () => {
  it.each<[Partial<SearchConfig>, string, string, string]>([
    [{}, '未设置关键词', '全国 · 全部平台', '不限 / 0-99年'],
    [{ keywords: '  ', location: '', platform: '' }, '未设置关键词', '全国 · 全部平台', '不限 / 0-99年'],
    [
      { keywords: '前端 React', location: '上海', platform: 'boss', education: '本科', experienceMin: 3, experienceMax: 5 },
      '前端 React',
      '上海 · BOSS直聘',
      '本科 / 3-5年',
    ],
    [{ platform: 'zhilian', experienceMin: 0 }, '未设置关键词', '全国 · 智联招聘', '不限 / 0-99年'],
  ])('%j reads %s, %s, %s', (c, title, scope, requirements) => {
    expect(configTitle(c)).toBe(title);
    expect(configScope(c)).toBe(scope);
    expect(configRequirements(c)).toBe(requirements);
  });

  it('counts active, searched and auto-contacting configurations', () => {
    const configs = [
      { status: 'active', autoContact: true, lastSearchedAt: '2026-12-01T10:00:00Z' },
      { status: 'active', autoContact: false, lastSearchedAt: null },
      { status: 'inactive', autoContact: true, lastSearchedAt: '2026-12-01T10:00:00Z' },
    ];
    expect(configFigures(configs)).toEqual({ active: 2, total: 3, searched: 2, autoContacting: 1 });
  });
});

describe('automatic recruitment', () => {
  it.each([
    [1, 1, true, []],
    [0, 1, false, ['config']],
    [2, 0, false, ['account']],
    [0, 0, false, ['config', 'account']],
  ])('%i enabled configurations and %i authorised accounts', (configs, accounts, ready, missing) => {
    const state = automationState(configs, accounts);
    expect(state.ready).toBe(ready);
    expect(state.missing).toEqual(missing);
    expect(state.text.startsWith(ready ? '全自动化已启用' : '全自动化未启用')).toBe(true);
  });

  it('names what is missing', () => {
    expect(automationState(0, 0).text).toBe(
      '全自动化未启用：尚无启用状态的搜索配置；尚未授权招聘平台账号（BOSS直聘 / 智联招聘）。完成后系统每 30 分钟自动执行真实搜索。',
    );
  });

  it('platforms without a connector are marked and cannot be chosen', () => {
    const options = configPlatformOptions();
    expect(options.filter((o) => o.disabled).map((o) => o.label)).toEqual(['前程无忧（暂未接入）', '猎聘（暂未接入）', '拉勾（暂未接入）']);
    expect(options.filter((o) => !o.disabled).map((o) => o.value)).toEqual(['boss', 'zhilian']);
  });
});
