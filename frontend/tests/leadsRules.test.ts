import { describe, expect, it } from 'vitest';
import {
  barHeight,
  collectPace,
  deleteTaskTitle,
  filterLeads,
  limitText,
  newLeadsGrowth,
  pollOutcome,
  progressPercent,
  qrImageSrc,
  quotaBlockedText,
  quotaLook,
  refusalInFailure,
  riskLine,
  riskSummary,
  runSummary,
  scoreColour,
  sendNotices,
  sessionLifetimeText,
  splitTargetUrls,
  targetUrlsRefusal,
  unbindText,
} from '@/lib/leads/rules';
import { recordPage, runResult } from '@/lib/endpoints/commentDelivery';

describe('lead collection pace', () => {
  it.each([
    ['a running task', { status: 'running', collectMinutes: 10, actualCount: 0, targetCount: 100 }, '约每 10 分钟 1 条'],
    ['a paused task gains nothing', { status: 'paused', collectMinutes: 10, targetCount: 100 }, null],
    ['a task at its target', { status: 'running', collectMinutes: 10, actualCount: 100, targetCount: 100 }, null],
    ['an answer without the interval', { status: 'running', targetCount: 100 }, null],
  ])('%s', (_name, task, text) => {
    expect(collectPace(task)).toBe(text);
  });
});

describe('quota bar', () => {
  it.each([
    [{ used: 18, limit: 20, remaining: 2 }, { percent: 90, failed: true }],
    [{ used: 17, limit: 20, remaining: 3 }, { percent: 85, failed: true }],
    [{ used: 16, limit: 20, remaining: 4 }, { percent: 80, failed: false }],
    [{ used: 25, limit: 20, remaining: 0 }, { percent: 100, failed: true }],
    [{ used: 1, limit: 3, remaining: 2 }, { percent: 33, failed: true }],
    [{ used: 0, limit: 0, remaining: 0 }, null],
    [null, null],
  ])('%j → %j', (quota, look) => {
    expect(quotaLook(quota)).toEqual(look);
  });

  const now = new Date(2027, 0, 4, 10, 0);
  const base = { used: 4, limit: 40, remaining: 36 };
  it.each([
    ['a sendable platform keeps its remainder', { ...base, sendable: true }, null],
    ['an older answer without the field', base, null],
    [
      'the hourly limit with the time it frees',
      { ...base, sendable: false, blockedReason: '账号均已达每小时发送上限（每个账号每小时最多 2 条）', nextSendAt: new Date(2027, 0, 4, 10, 42).toISOString() },
      '当前无法发送：账号均已达每小时发送上限（每个账号每小时最多 2 条），最早 10:42 可再发送',
    ],
    [
      'the daily limit until tomorrow',
      { ...base, sendable: false, blockedReason: '账号今日发送均已达上限（每个账号每天最多 3 条）', nextSendAt: new Date(2027, 0, 5, 0, 0).toISOString() },
      '当前无法发送：账号今日发送均已达上限（每个账号每天最多 3 条），最早 01-05 00:00 可再发送',
    ],
    [
      'the breaker, with no time to promise',
      { ...base, sendable: false, blockedReason: '账号均已触发熔断，待近24h失败率回落后恢复' },
      '当前无法发送：账号均已触发熔断，待近24h失败率回落后恢复',
    ],
  ])('%s', (_name, quota, text) => {
    expect(quotaBlockedText(quota, now)).toBe(text);
  });

  it.each([
    [{ perHour: 5, perDay: 30 }, '5条/时 · 30条/天'],
    [{ perHour: 0, perDay: 0 }, '0条/时 · 0条/天'],
    [{ perHour: 5 }, '—'],
    [undefined, '—'],
  ])('limit %j reads %s', (limit, text) => {
    expect(limitText(limit)).toBe(text);
  });
});

describe('risk card', () => {
  it.each([
    [{ platformName: '抖音', accountName: '小号', failureRate: 0.456 }, '抖音 · 小号：近24h失败率 46%'],
    [{ platformName: '快手', accountName: '', failureRate: 1 }, '快手 · 未知账号：近24h失败率 100%'],
    [{ platformName: '小红书', accountName: 'a', failureRate: 0.004 }, '小红书 · a：近24h失败率 0%'],
  ])('%j', (entry, line) => {
    expect(riskLine(entry)).toBe(line);
  });

  it.each([
    [[], { kind: 'none' }],
    [[{ platformName: '抖音', accountName: 'a', isBroken: false, failureRate: 0.2 }], { kind: 'healthy' }],
    [
      [
        { platformName: '抖音', accountName: 'a', isBroken: true, failureRate: 0.456 },
        { platformName: '快手', accountName: 'b', isBroken: false, failureRate: 0.1 },
        { platformName: '快手', accountName: 'c', isBroken: true, failureRate: 0.5 },
      ],
      { kind: 'broken', title: '2 个账号已触发平台熔断', detail: '抖音 · a：近24h失败率 46%；快手 · c：近24h失败率 50%' },
    ],
  ])('summary of %j', (entries, summary) => {
    expect(riskSummary(entries)).toEqual(summary);
  });
});

describe('send answers', () => {
  it.each([
    [{ code: 0, message: '已发送', deliveryId: 3 }, true, [{ kind: 'success', text: '已发送' }]],
    [{ deliveryId: 3 }, true, [{ kind: 'success', text: '发送成功' }]],
    [
      { code: 429, message: '今日额度已用完', blockedReason: '每日上限 20 条' },
      false,
      [
        { kind: 'warning', text: '今日额度已用完' },
        { kind: 'info', text: '原因：每日上限 20 条' },
      ],
    ],
    [{ code: 1 }, false, [{ kind: 'warning', text: '发送被拦截' }]],
  ])('%j', (answer, sent, notices) => {
    expect(sendNotices(answer)).toEqual({ sent, notices });
  });
});

describe('refusals inside failed envelopes', () => {
  it.each([
    [{ code: 429, message: '额度已用完', data: { blockedReason: '每日上限' } }, { code: 429, message: '额度已用完', blockedReason: '每日上限' }],
    [{ code: 400, message: 'x', data: { code: 7, message: '账号熔断', blockedReason: '失败率过高' } }, { code: 7, message: '账号熔断', blockedReason: '失败率过高' }],
    [{ code: 400, message: '请输入目标链接', data: null }, null],
    [{ code: 0, message: '网络请求失败', data: { message: 'no reason' } }, null],
  ])('%j', (failure, refusal) => {
    expect(refusalInFailure(failure)).toEqual(refusal);
  });
});

describe('comment task addresses', () => {
  it.each([
    ['\n  \n\t\n', [], '请至少填写一个目标内容链接'],
    ['', [], '请至少填写一个目标内容链接'],
    [' https://a/1 \r\n\r\nhttps://a/2\n', ['https://a/1', 'https://a/2'], null],
  ])('%j', (text, urls, refusal) => {
    expect(splitTargetUrls(text)).toEqual(urls);
    expect(targetUrlsRefusal(text)).toBe(refusal);
  });

  it.each([
    [{ processed: 3, sent: 2, skipped: 1, errors: [] }, '执行完成：处理 3 条，成功 2 条，跳过 1 条'],
    [{ processed: 2, sent: 0, skipped: 0, errors: ['限流', '熔断'] }, '执行完成：处理 2 条，成功 0 条，跳过 0 条，提示：限流；熔断'],
  ])('run %j', (result, text) => {
    expect(runSummary(result)).toBe(text);
  });

  it('a missing run answer counts as nothing done, and a bare record list is a page of its own length', () => {
    expect(runResult(undefined)).toEqual({ processed: 0, sent: 0, skipped: 0, errors: [] });
    expect(recordPage([{ id: 1 }, { id: 2 }], 1, 20)).toMatchObject({ total: 2, page: 1, pageSize: 20 });
    expect(recordPage({ records: [{ id: 1 }], total: 41, page: 3, pageSize: 20 }, 1, 20)).toMatchObject({ total: 41, page: 3 });
  });
});

describe('QR authorisation', () => {
  it.each([
    ['data:image/png;base64,iVBOR', 'data:image/png;base64,iVBOR'],
    ['data:image/svg+xml;utf8,<svg/>', 'data:image/svg+xml;utf8,<svg/>'],
    ['iVBORw0KGgo=', 'data:image/png;base64,iVBORw0KGgo='],
    ['', undefined],
    [undefined, undefined],
  ])('image %j', (image, src) => {
    expect(qrImageSrc(image)).toBe(src);
  });

  it.each([
    [300, '会话约 5 分钟内有效'],
    [301, '会话约 6 分钟内有效'],
    [30, '会话约 1 分钟内有效'],
    [0, undefined],
    [undefined, undefined],
  ])('lifetime %j', (seconds, text) => {
    expect(sessionLifetimeText(seconds)).toBe(text);
  });

  it.each([
    ['success', 'success'],
    ['expired', 'ended'],
    ['failed', 'ended'],
    ['cancelled', 'ended'],
    ['waiting', 'waiting'],
    ['scanned', 'waiting'],
    [undefined, 'waiting'],
  ])('state %j', (status, outcome) => {
    expect(pollOutcome(status)).toBe(outcome);
  });

  it('unbinding asks with both names and the consequence', () => {
    expect(unbindText('抖音', '小号', '解绑后该平台的跟评将无法使用。')).toBe('确定解绑「抖音」账号「小号」吗？解绑后该平台的跟评将无法使用。');
  });
});

describe('board, leads and tasks', () => {
  it.each([
    [0, 100, 0],
    [50, 100, 50],
    [150, 100, 100],
    [3, undefined, 0],
    [undefined, 10, 0],
    [1, 3, 33],
  ])('progress %j of %j → %j %', (actual, target, percent) => {
    expect(progressPercent(actual, target)).toBe(percent);
  });

  it.each([
    [5, 20, '↑ 25%'],
    [0, 0, '—'],
    [1, 3, '↑ 33%'],
  ])('new %j of %j', (n, total, text) => {
    expect(newLeadsGrowth(n, total)).toBe(text);
  });

  it.each([
    [10, 10, 160],
    [5, 10, 80],
    [0, 0, 0],
    [1, 0, 160],
  ])('bar %j of largest %j', (value, largest, px) => {
    expect(barHeight(value, largest)).toBe(px);
  });

  it.each([
    [80, 'green'],
    [79, 'orange'],
    [50, 'orange'],
    [49, 'red'],
    [undefined, 'red'],
  ])('score %j', (score, colour) => {
    expect(scoreColour(score)).toBe(colour);
  });

  const leads = [
    { name: '张三', phone: '13900001111', status: 'new' },
    { name: '李四', phone: '13900002222', status: 'contacted' },
    { name: '王五', phone: '', status: 'new' },
  ];
  it.each([
    ['', undefined, ['张三', '李四', '王五']],
    ['2222', undefined, ['李四']],
    ['张', undefined, ['张三']],
    [' 王五 ', 'new', ['王五']],
    ['', 'contacted', ['李四']],
    ['张三', 'contacted', []],
  ])('search %j state %j', (search, status, names) => {
    expect(filterLeads(leads, search, status).map((l) => l.name)).toEqual(names);
  });

  it('deleting a task names it in straight quotes', () => {
    expect(deleteTaskTitle('抖音获客')).toBe('确认删除任务 "抖音获客"？');
  });
});
