import { describe, expect, it } from 'vitest';
import { shortNumber } from '@/lib/workspace/format';
import { counters, normaliseSummary, showWelcome, tokenFigures, trendWindow, activityTag } from '@/lib/workspace/dashboard';
import { isOverdue, sortTickets, filterTickets, type TicketRow } from '@/lib/tickets/rules';
import { isSuspicious } from '@/lib/loginLogs/rules';
import { absoluteDownloadUrl, withDefaults } from '@/lib/workspace/appVersion';
import { downloadPlan, extensionIn, extensionOf, filterMaterials, imagesOf, toMaterialView } from '@/lib/materials/rules';
import { notificationType, notificationList } from '@/lib/notifications/rules';
import { conversationTitle, needsProviderKey, readChatAnswer } from '@/lib/workspace/chat';

describe('short numbers', () => {
  it.each([
    [undefined, '0'],
    [0, '0'],
    [999, '999'],
    [1000, '1.0K'],
    [1500, '1.5K'],
    [999_999, '1000.0K'],
    [1_000_000, '1.00M'],
    [2_345_678, '2.35M'],
  ])('%j → %s', (value, text) => {
    expect(shortNumber(value)).toBe(text);
  });
});

describe('workbench', () => {
  const now = new Date(2026, 11, 15, 10, 0, 0);

  it('a missing or broken summary is all zeros with generatedAt now, and shows the welcome card', () => {
    for (const raw of [null, 'oops', { kpi: 'x', trend: {} }]) {
      const s = normaliseSummary(raw, now);
      expect(s.kpi.materials.total).toBe(0);
      expect(s.kpi.candidates.hired).toBe(0);
      expect(s.trend).toEqual([]);
      expect(s.generatedAt).toBe(now.toISOString());
      expect(showWelcome(s, false)).toBe(true);
      expect(showWelcome(s, true)).toBe(false);
    }
  });

  it.each([
    [{ materials: { total: 1 } }, false],
    [{ aiUsage: { total: 2 } }, false],
    [{ pendingTickets: 3 }, true],
  ])('welcome card for kpi %j: %s', (kpi, shown) => {
    expect(showWelcome(normaliseSummary({ kpi }, now), false)).toBe(shown);
  });

  it('token figures: month from the first of the month, today by local date, none without statistics', () => {
    const daily = [
      { date: '2026-11-30', tokens: 100 },
      { date: '2026-12-01', tokens: 20 },
      { date: '2026-12-14', tokens: 3 },
      { date: '2026-12-15', tokens: 4 },
      { date: '2026-12-15', tokens: 'x' },
    ];
    const stats = { total: { totalTokens: 5000 }, byProvider: [{ providerName: '阿里云百炼', totalTokens: 9, callCount: 2 }] };
    expect(tokenFigures(stats, daily, now)).toEqual({
      total: 5000,
      month: 27,
      today: 4,
      byProvider: [{ providerName: '阿里云百炼', totalTokens: 9, callCount: 2 }],
    });
    expect(tokenFigures(stats, null, now)?.month).toBe(0);
    expect(tokenFigures(null, daily, now)).toBeNull();
  });

  it('trend switch keeps the newest points; unknown activity types show raw in grey', () => {
    const trend = Array.from({ length: 30 }, (_, i) => ({ date: `d${i}`, materials: i }));
    expect(trendWindow(trend, 7).map((p) => p.materials)).toEqual([23, 24, 25, 26, 27, 28, 29]);
    expect(trendWindow(trend.slice(0, 3), 7)).toHaveLength(3);
    expect(activityTag('ai')).toEqual({ label: 'AI创作', color: 'purple' });
    expect(activityTag('share')).toEqual({ label: 'share', color: 'default' });
  });
});

describe('ticket overdue rule of the customer page', () => {
  const now = Date.parse('2026-12-15T12:00:00Z');
  const hoursAgo = (h: number) => new Date(now - h * 3_600_000).toISOString();
  it.each([
    ['pending', 'high', 9, true],
    ['pending', 'medium', 9, false],
    ['processing', 'medium', 25, true],
    ['pending', 'urgent', 5, true],
    ['pending', 'urgent', 3, false],
    ['pending', 'high', 7, false],
    ['rejected', 'low', 30, true],
    ['resolved', 'high', 100, false],
    ['closed', 'urgent', 100, false],
  ])('%s %s %ih ago → %s', (status, priority, hours, overdue) => {
    expect(isOverdue({ status, priority, createdAt: hoursAgo(hours) }, now)).toBe(overdue);
  });
});

describe('ticket list on loaded rows', () => {
  const row = (ticketNo: string, title: string, priority: string, createdAt: string, status = 'pending'): TicketRow => ({
    id: ticketNo, ticketNo, title, content: '', category: 'media', priority, status, createdAt,
  });
  const rows = [
    row('TK1', 'Alpha 视频', 'high', '2026-12-01T00:00:00Z'),
    row('TK2', 'beta', 'low', '2026-12-03T00:00:00Z', 'closed'),
    row('TK3', '发票', 'medium', '2026-12-02T00:00:00Z'),
  ];
  it('sorts by priority position or by creation time', () => {
    expect(sortTickets(rows).map((t) => t.ticketNo)).toEqual(['TK2', 'TK3', 'TK1']);
    expect(sortTickets(rows, 'priority', 'ascend').map((t) => t.ticketNo)).toEqual(['TK2', 'TK3', 'TK1']);
    expect(sortTickets(rows, 'ticketNo', 'ascend').map((t) => t.ticketNo)).toEqual(['TK1', 'TK3', 'TK2']);
  });
  it('searches number or title ignoring case and filters by state', () => {
    expect(filterTickets(rows, 'ALPHA', undefined).map((t) => t.ticketNo)).toEqual(['TK1']);
    expect(filterTickets(rows, 'tk2', undefined).map((t) => t.ticketNo)).toEqual(['TK2']);
    expect(filterTickets(rows, '', 'pending').map((t) => t.ticketNo)).toEqual(['TK1', 'TK3']);
  });
});

describe('suspicious sign-in entries', () => {
  it.each([
    ['success', '本地', false],
    ['success', '', false],
    ['failed', '本地', true],
    ['failed', '', true],
    ['success', '广东省深圳市', true],
    ['success', '本地网络', false],
  ])('%s from %j → %s', (status, location, suspicious) => {
    expect(isSuspicious({ status, location })).toBe(suspicious);
  });
});

describe('app version', () => {
  it('absent or empty members take the defaults', () => {
    const v = withDefaults({ version: '2.0.0', size: '', buildNumber: 7 });
    expect(v).toMatchObject({ version: '2.0.0', buildNumber: 7, size: '70.0 MB', forceUpdate: false });
    expect(withDefaults(null).version).toBe('1.0.1');
    // No address unless the platform or the deployment names one: no made-up installer path.
    expect(withDefaults(null).downloadUrl).toBe('');
    expect(withDefaults({ downloadUrl: '/downloads/x.apk' }).downloadUrl).toBe('/downloads/x.apk');
  });
  it.each([
    ['/downloads/app.apk', 'lumora://app/downloads/app.apk'],
    ['https://cdn.example/app.apk', 'https://cdn.example/app.apk'],
    ['http://x/app.apk', 'http://x/app.apk'],
    ['', ''],
    ['  ', ''],
  ])('%s → %s', (url, absolute) => {
    expect(absoluteDownloadUrl(url, 'lumora://app')).toBe(absolute);
  });
});

describe('materials', () => {
  it.each([
    ['images list wins', { images: ['a', '', 'b'], usagePlatforms: '["x"]', fileUrl: 'f' }, ['a', 'b']],
    ['usagePlatforms JSON list', { usagePlatforms: '["https://x/1.png","https://x/2.png"]' }, ['https://x/1.png', 'https://x/2.png']],
    ['usagePlatforms plain text falls to fileUrl', { usagePlatforms: '抖音', fileUrl: '/p.png' }, ['/p.png']],
    ['a video fileUrl is no picture', { usagePlatforms: '抖音', fileUrl: '/v.mp4' }, []],
    ['a fileUrl marked video is no picture', { fileUrl: '/uploads/7/ab', fileType: 'video' }, []],
    ['nothing', { images: null, fileUrl: '' }, []],
  ])('%s', (_name, record, images) => {
    expect(imagesOf(record)).toEqual(images);
  });

  const view = (over: Record<string, unknown>) =>
    toMaterialView({ id: 1, type: 'xiaohongshu', title: '标题', content: 'abc 正文', createdAt: '2026-12-15T00:00:00Z', ...over });

  it('download plan: pictures and videos as files by number (their type names the extension), the rest as text named with the time', () => {
    expect(downloadPlan(view({ usagePlatforms: '["u1","u2"]' }), 42)).toEqual({
      kind: 'files',
      files: [
        { url: 'u1', name: '标题_1' },
        { url: 'u2', name: '标题_2' },
      ],
    });
    expect(downloadPlan(view({ type: 'short-video', content: 'https://v/1.mp4' }), 42)).toEqual({ kind: 'files', files: [{ url: 'https://v/1.mp4', name: '标题' }] });
    expect(downloadPlan(view({ type: 'short-video', content: '分镜脚本', images: [], fileUrl: '/uploads/7/v.mp4', fileType: 'video' }), 42)).toEqual({
      kind: 'files',
      files: [{ url: '/uploads/7/v.mp4', name: '标题' }],
    });
    expect(downloadPlan(view({ type: 'ecommerce-detail' }), 42)).toEqual({ kind: 'text', name: '标题_42.txt', text: 'abc 正文' });
    expect(downloadPlan(view({ type: 'unknown-kind' }), 7)).toMatchObject({ kind: 'text', name: '标题_7.txt' });
    // A video kind holding a script rather than an address is saved as text.
    expect(downloadPlan(view({ type: 'short-video', content: '镜头1：推门进店' }), 7)).toMatchObject({ kind: 'text' });
    expect(downloadPlan(view({ type: 'image-generation', content: 'javascript:alert(1)' }), 7)).toMatchObject({ kind: 'text' });
  });

  it.each([
    ['a video material: its video apart, its script as text', { type: 'short-video', content: '分镜脚本', images: [], fileUrl: '/uploads/7/v.mp4', fileType: 'video' }, [], ['/uploads/7/v.mp4'], '分镜脚本'],
    ['an old video material whose content is its address', { type: 'short-video', content: 'https://v/1.mp4', images: null }, [], ['https://v/1.mp4'], ''],
    ['inline pictures are no text', { content: '正文\n[图片1] data:image/jpeg;base64,/9j/ABC==', images: ['/uploads/7/a.jpg'] }, ['/uploads/7/a.jpg'], [], '正文'],
  ])('view: %s', (_name, over, images, videos, content) => {
    expect(view(over)).toMatchObject({ images, videos, content });
  });

  // A saved file's extension is its real type's: a JPEG is never saved as ".png".
  it.each([
    ['image/jpeg', null, 'jpg'],
    ['image/png;charset=binary', null, 'png'],
    ['video/mp4', null, 'mp4'],
    ['application/x-unknown', null, 'bin'],
    [null, '/uploads/7/ab.jpg?x=1', 'jpg'],
    [null, 'data:image/svg+xml;base64,PHN2Zz4=', 'svg'],
    [null, 'https://cdn/v', null],
  ])('extension of type %s / address %s is %s', (type, url, ext) => {
    expect(type ? extensionOf(type) : extensionIn(url!)).toBe(ext);
  });

  it('search looks at the text only: a letter of base64 finds nothing', () => {
    const list = [view({ content: '正文 data:image/png;base64,iVBORw0KGgoAAAAN', images: ['/uploads/7/a.png'] })];
    expect(filterMaterials(list, 'V', undefined, undefined)).toEqual([]);
    expect(filterMaterials(list, '正文', undefined, undefined)).toHaveLength(1);
  });

  it('filters: "ABC" finds "abc", category and download state', () => {
    const list = [view({ id: 1 }), view({ id: 2, title: '别的', content: '无', downloadedAt: '2026-12-15T01:00:00Z', type: 'short-video' })];
    expect(filterMaterials(list, 'ABC', undefined, undefined).map((m) => m.id)).toEqual([1]);
    expect(filterMaterials(list, '', 'short-video', undefined).map((m) => m.id)).toEqual([2]);
    expect(filterMaterials(list, '', undefined, 'undownloaded').map((m) => m.id)).toEqual([1]);
    expect(filterMaterials(list, '', undefined, 'downloaded').map((m) => m.id)).toEqual([2]);
  });
});

describe('notifications and chat', () => {
  it('types, list shapes', () => {
    expect(notificationType('chat')).toEqual({ label: 'AI 对话', color: '#13c2c2' });
    expect(notificationType('weird')).toEqual({ label: '其他', color: '#666' });
    expect(notificationList({ list: [{ id: 1 }] })).toHaveLength(1);
    expect(notificationList([{ id: 1 }, { id: 2 }])).toHaveLength(2);
    expect(notificationList('x')).toEqual([]);
  });

  it.each([
    ['一'.repeat(30), '一'.repeat(30)],
    ['一'.repeat(31), `${'一'.repeat(30)}...`],
  ])('conversation title of %s', (q, title) => {
    expect(conversationTitle(q)).toBe(title);
  });

  it.each([
    [false, { success: true }, { ok: false, error: '请求失败' }],
    [false, null, { ok: false, error: '请求失败' }],
    [false, { success: false, message: '尚未配置可用的 AI 服务商 API Key，请先在「API 设置」中添加', error: '尚未配置可用的 AI 服务商 API Key，请先在「API 设置」中添加' },
      { ok: false, error: '尚未配置可用的 AI 服务商 API Key，请先在「API 设置」中添加' }],
    [false, { success: false, message: '请求过于频繁' }, { ok: false, error: '请求过于频繁' }],
    [true, { success: false, error: '额度不足' }, { ok: false, error: '额度不足' }],
    [true, { success: false }, { ok: false, error: 'AI服务异常' }],
    [true, { success: true, data: { message: '答', modelName: 'qwen', provider: 'alibaba', isFallback: true } },
      { ok: true, message: '答', modelName: 'qwen', provider: 'alibaba', isFallback: true }],
  ])('chat answer http ok %s body %j', (httpOk, body, outcome) => {
    expect(readChatAnswer(httpOk, body)).toEqual(outcome);
  });

  it.each([
    ['尚未配置可用的 AI 服务商 API Key，请先在「API 设置」中添加', true],
    ['请求失败', false],
    ['额度不足', false],
  ])('a failure "%s" links to the key settings: %s', (error, linked) => {
    expect(needsProviderKey(error)).toBe(linked);
  });
});

describe('workbench counters', () => {
  const line = (c: { notes: { text: string; rising?: boolean }[] }) => c.notes.map((n) => (n.rising ? `↑${n.text}` : n.text)).join('');
  const kpi = (over: Record<string, unknown>) => normaliseSummary({ kpi: over });

  it.each<[string, Record<string, unknown>, string, string]>([
    ['素材总数', {}, '素材总数', '点击查看内容中心'],
    ['materials this week', { materials: { total: 9, weekNew: 3 } }, '素材总数', '↑ 本周新增 3'],
    ['no tokens this week', {}, 'AI 创作次数', '点击进入 AI 创作工厂'],
    ['tokens this week', { aiUsage: { total: 2, weekTokens: 1500 } }, 'AI 创作次数', '本周消耗 1.5K tokens'],
    ['tickets waiting', { pendingTickets: 2 }, '待处理工单', '点击处理'],
    ['no tickets waiting', {}, '待处理工单', '一切正常'],
    ['leads new and converted', { leads: { total: 5, weekNew: 2, converted: 1 } }, '获客线索', '↑ 本周新增 2 已转化 1'],
    ['no leads', {}, '获客线索', '点击进入智能获客'],
    ['scans without conversions', { shares: { scans: 4 } }, '推荐分享', '扫码 4 次'],
    ['scans with conversions', { shares: { scans: 4, conversions: 1 } }, '推荐分享', '扫码 4 次 · 转化 1'],
    ['candidates hired', { candidates: { weekNew: 2, hired: 1 } }, '招聘候选人', '↑ 本周新增 2 · 已录用 1'],
    ['no candidates', {}, '招聘候选人', '点击进入智能招聘'],
  ])('%s', (_, over, label, expected) => {
    const c = counters(kpi(over)).find((x) => x.label === label);
    expect(c && line(c)).toBe(expected);
  });
});
