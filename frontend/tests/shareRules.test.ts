import { describe, expect, it } from 'vitest';
import { LoopbackServer, servePlatformFrom } from './loopbackServer';
import { referralApi, shareApi, type ShareRecord } from '@/lib/endpoints/share';
import {
  CHART_HEIGHT,
  RANK_COLORS,
  RANK_OTHER,
  boardView,
  codeView,
  copyRefusal,
  deleteHeading,
  deviceBars,
  downloadRefusal,
  filterRecords,
  linkBars,
  newCodeBody,
  platformLabels,
  recordView,
  shareLinkIn,
  referralEntry,
  trendBars,
} from '@/lib/share/rules';

const server = new LoopbackServer();
servePlatformFrom(server);

describe('share board', () => {
  it('an answer without deviceBreakdown keeps the other figures and has no devices', () => {
    const view = boardView({ totalLinks: 3, totalViews: 1200, trend: [{ label: '12-15', views: 4, visitors: 2 }], topLinks: [{ title: '甲', views: 4 }] });
    expect(view.deviceBreakdown).toEqual([]);
    expect(deviceBars(view.deviceBreakdown)).toEqual([]);
    expect(view.totalViews).toBe(1200);
    expect(view.uniqueVisitors).toBe(0);
    expect(view.conversionRate).toBe(0);
    expect(view.trend).toHaveLength(1);
    expect(view.topLinks).toEqual([{ title: '甲', views: 4 }]);
  });

  it.each([
    ['no answer', null],
    ['wrong types', { totalLinks: '3', trend: 'x', topLinks: {}, deviceBreakdown: null }],
  ])('%s counts as zeros and empty lists', (_name, raw) => {
    expect(boardView(raw as never)).toEqual({
      totalLinks: 0,
      totalViews: 0,
      uniqueVisitors: 0,
      conversionRate: 0,
      trend: [],
      topLinks: [],
      deviceBreakdown: [],
    });
  });

  it.each([
    {
      name: 'bars are relative to the largest views-or-visitors value',
      trend: [
        { label: 'a', views: 8, visitors: 2 },
        { label: 'b', views: 4, visitors: 4 },
      ],
      heights: [
        [CHART_HEIGHT, CHART_HEIGHT / 4],
        [CHART_HEIGHT / 2, CHART_HEIGHT / 2],
      ],
    },
    {
      name: 'visitors can be the largest value',
      trend: [{ label: 'a', views: 0, visitors: 5 }],
      heights: [[0, CHART_HEIGHT]],
    },
    {
      name: 'an all-zero trend draws no bars but keeps its labels',
      trend: [
        { label: '12-14', views: 0, visitors: 0 },
        { label: '12-15', views: 0, visitors: 0 },
      ],
      heights: [
        [0, 0],
        [0, 0],
      ],
    },
  ])('$name', ({ trend, heights }) => {
    const bars = trendBars(trend);
    expect(bars.map((b) => [b.viewsHeight, b.visitorsHeight])).toEqual(heights);
    expect(bars.map((b) => b.label)).toEqual(trend.map((p) => p.label));
  });

  it('device bars follow the largest count and take the colours in order', () => {
    const bars = deviceBars([
      { device: '手机', count: 8, percentage: 57.1 },
      { device: '平板', count: 4, percentage: 28.6 },
      { device: '电脑', count: 2, percentage: 14.3 },
    ]);
    expect(bars.map((b) => b.height)).toEqual([CHART_HEIGHT, CHART_HEIGHT / 2, CHART_HEIGHT / 4]);
    expect(bars.map((b) => b.color)).toEqual(['#6D28D9', '#52c41a', '#fa8c16']);
    expect(deviceBars([{ device: '手机', count: 0, percentage: 0 }])[0].height).toBe(0);
  });

  it.each([
    ['ranked links', [10, 5, 5, 1, 0], [100, 50, 50, 10, 0]],
    ['all zero keeps only the minimum width', [0, 0], [0, 0]],
  ])('%s: badges and widths', (_name, views, widths) => {
    const bars = linkBars(views.map((v, i) => ({ title: `链接${i}`, views: v })));
    expect(bars.map((b) => b.widthPercent)).toEqual(widths);
    expect(bars.map((b) => b.badge)).toEqual(views.map((_, i) => (i < 3 ? RANK_COLORS[i] : RANK_OTHER)));
    expect(bars.map((b) => b.rank)).toEqual(views.map((_, i) => i + 1));
  });

  it('the board may come wrapped in data once more', async () => {
    server.on('GET /api/share/dashboard', { body: { success: true, data: { data: { totalViews: 9 } } } });
    await expect(shareApi.dashboard('month')).resolves.toEqual({ totalViews: 9 });
    expect(server.seen[0].url).toBe('/api/share/dashboard?period=month');
  });
});

describe('forwarding codes', () => {
  it('creating a kuaishou code sends platforms as a list holding only kuaishou', async () => {
    server.on('POST /api/share/codes', { status: 201, body: { success: true, data: { id: 'abc' } } });
    const body = newCodeBody({ title: ' 快手短片 ', platform: 'kuaishou', videoUrl: ' https://v.kuaishou.com/x ' });
    expect(body).toEqual({ title: '快手短片', videoUrl: 'https://v.kuaishou.com/x', platforms: ['kuaishou'] });
    await shareApi.createCode(body);
    expect(JSON.parse(server.seen[0].body).platforms).toEqual(['kuaishou']);
  });

  it.each([
    {
      name: 'a code without qrContent has no QR and warns on copy',
      code: { id: 1, title: '无短链', qrCodeImage: 'data:image/png;base64,AA' },
      copy: '短链暂不可用',
      download: null,
    },
    {
      name: 'a code without a picture warns on download',
      code: { id: 2, title: '无图', qrContent: 'http://x/s/ab' },
      copy: null,
      download: '二维码图片暂不可用',
    },
    { name: 'a complete code goes ahead', code: { id: 3, title: 'ok', qrContent: 'http://x/s/cd', qrCodeImage: '/q.png' }, copy: null, download: null },
  ])('$name', ({ code, copy, download }) => {
    const row = codeView(code);
    expect(copyRefusal(row)).toBe(copy);
    expect(downloadRefusal(row)).toBe(download);
  });

  it('absent members take the page defaults', () => {
    expect(codeView({ id: 9 })).toEqual({
      id: 9,
      title: '未命名',
      platforms: [],
      videoUrl: '',
      qrContent: '',
      qrCodeImage: '',
      localOnly: false,
      scans: 0,
      visitors: 0,
      createdAt: '',
    });
  });

  it.each([
    ['3.07 复制打开快手看看 https://v.kuaishou.com/x 好看的视频', 'https://v.kuaishou.com/x'],
    ['7.89 复制打开抖音，看看【小店的作品】 https://v.douyin.com/iRNBho6u/ Pdl:/', 'https://v.douyin.com/iRNBho6u/'],
    ['笔记 😆 http://xhslink.com/a/Tz8kP3，复制本条信息，打开【小红书】App', 'http://xhslink.com/a/Tz8kP3'],
    ['视频号 HTTPS://weixin.qq.com/sph/A1b2C3.', 'https://weixin.qq.com/sph/A1b2C3'],
    ['https://v.douyin.com/a\r\nSet-Cookie: x=1', 'https://v.douyin.com/a'],
    ['v.douyin.com/abc 没有协议', null],
    ['javascript:alert(1)', null],
  ])('pasted text %j takes %j', (pasted, taken) => {
    expect(shareLinkIn(pasted)).toBe(taken);
    // The request carries the address taken, or the text as pasted for the server to refuse.
    expect(newCodeBody({ title: 't', platform: 'douyin', videoUrl: pasted }).videoUrl).toBe(taken ?? pasted.trim());
  });

  it.each([
    [['douyin', 'kuaishou'], '抖音/快手'],
    [['weibo'], 'weibo'],
    [[], '未知平台'],
  ])('platforms %j read "%s"', (platforms, text) => {
    expect(platformLabels(platforms)).toBe(text);
  });

  it('the delete heading quotes the title', () => {
    expect(deleteHeading('新品')).toBe('确认删除 "新品"？');
  });
});

describe('share tracking', () => {
  const records: ShareRecord[] = [
    { id: 1, scannerId: '访客a1b2c3', qrCodeId: '0123456789ab', ShareQrCode: { title: '新品发布会' }, status: 'converted', platform: 'douyin', scannedAt: '2026-12-01T08:00:00Z', updatedAt: '2026-12-02T08:00:00Z' },
    { id: 2, qrCodeId: 'ffeeddccbbaa', ShareQrCode: null, platform: null, createdAt: '2026-12-03T08:00:00Z', updatedAt: '2026-12-04T08:00:00Z' },
    { id: 3, scannerId: '访客d4e5f6', qrCodeId: null, ShareQrCode: { title: 'Vlog 门店' }, status: 'pending', platform: 'kuaishou', scannedAt: '2026-12-05T08:00:00Z', publishedAt: '2026-12-06T08:00:00Z' },
  ];
  const rows = records.map(recordView);

  it('platforms read in Chinese, an unknown value as it is', () => {
    expect(rows.map((r) => r.platform)).toEqual(['抖音', '未知', '快手']);
    expect(recordView({ id: 4, platform: 'video' }).platform).toBe('视频号');
    expect(recordView({ id: 5, platform: 'weibo' }).platform).toBe('weibo');
  });

  it('records without scannerId or ShareQrCode show their defaults', () => {
    expect(rows[1]).toEqual({
      id: 2,
      visitor: '匿名用户',
      phone: '-',
      sourceCode: 'ffeeddcc',
      sourceTitle: '-',
      status: 'pending',
      platform: '未知',
      visits: 1,
      firstVisit: '2026-12-03T08:00:00Z',
      lastVisit: '2026-12-04T08:00:00Z',
    });
    expect(rows[2].sourceCode).toBe('-');
    expect(rows[2].lastVisit).toBe('2026-12-06T08:00:00Z');
  });

  it.each([
    ['a source title', '新品', undefined, [1]],
    ['a visitor', '访客d4', undefined, [3]],
    ['the anonymous visitor', '匿名', undefined, [2]],
    ['the source code as shown', '01234567', undefined, [1]],
    ['a part of the code the row does not show', '89ab', undefined, []],
    ['letter case counts', 'vlog', undefined, []],
    ['the title with its own case', 'Vlog', undefined, [3]],
    ['nothing, one state', '', 'pending', [2, 3]],
    ['text and state together', '新品', 'pending', []],
    ['nothing at all', '', undefined, [1, 2, 3]],
  ])('searching for %s', (_name, search, state, ids) => {
    expect(filterRecords(rows, search, state).map((r) => r.id)).toEqual(ids);
  });
});

describe('referrals', () => {
  it.each([
    ['registered', '已注册', 'blue'],
    ['active', '已激活', 'green'],
    ['pending', '待激活', 'orange'],
    ['frozen', '待激活', 'orange'],
    ['', '待激活', 'orange'],
  ])('status %j shows %s', (status, label, color) => {
    expect(referralEntry(status)).toMatchObject({ label, color });
  });

  it.each([
    ['a plain list', [{ id: 1, referredUser: '甲', status: 'active', date: '2026-12-01' }], 1],
    ['a list member', { list: [{ id: 1, referredUser: '甲', status: 'active', date: '' }], total: 1 }, 1],
    ['nothing', null, 0],
  ])('the answer as %s', async (_name, data, count) => {
    server.on('GET /api/referral/users', { body: { success: true, data } });
    await expect(referralApi.users()).resolves.toHaveLength(count);
  });
});
