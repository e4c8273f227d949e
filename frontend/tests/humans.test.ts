import { describe, expect, it } from 'vitest';
import {
  addFailure,
  addKeyBody,
  balanceText,
  featureTags,
  keyFigures,
  listedKeys,
  testOutcome,
  testTransportFailure,
  type KeyEntry,
} from '@/lib/apiKeys/rules';
import { humanState, pickHumans, pickVideos, pickVoices, styleLabel, videoRequest, videoState, voiceState } from '@/lib/humans/labels';

const entry = (over: Partial<KeyEntry>): KeyEntry => ({
  id: 1,
  provider: 'dashscope',
  providerName: '阿里云百炼 (DashScope)',
  apiKey: 'sk-****1234',
  status: 'active',
  isPrimary: false,
  isSecondary: false,
  usage: 0,
  failCount: 0,
  ...over,
});

describe('provider keys page rules', () => {
  it.each([
    [undefined, '—', false],
    [{ balance: null }, '不支持查询', false],
    [{ balance: null, message: '余额查询暂不可用' }, '余额查询暂不可用', false],
    [{ balance: 12.5, unit: '元' }, '¥ 12.50 / 元', true],
    [{ balance: 0, unit: '元' }, '¥ 0.00 / 元', true],
  ])('balance %j reads %s', (balance, text, amount) => {
    expect(balanceText(balance)).toEqual({ text, amount });
  });

  it.each([
    [{ success: true, valid: true, message: '' }, true, '阿里云 连接正常：API Key 验证成功'],
    [{ success: true, valid: true, message: '模型可用' }, true, '阿里云 连接正常：模型可用'],
    [{ success: true, valid: false, message: 'API Key 无效' }, false, '阿里云 连接失败：API Key 无效'],
    [{ success: true, valid: false }, false, '阿里云 连接失败：验证失败'],
    [{ success: false, error: '没有权限' }, false, '阿里云 连接失败：没有权限'],
  ])('test answer %j', (answer, ok, text) => {
    expect(testOutcome('阿里云', answer)).toEqual({ ok, text });
  });

  it('names transport failures of a test and of an add', () => {
    expect(testTransportFailure('火山', new TypeError('Failed to fetch'))).toBe('火山 测试失败：Failed to fetch');
    expect(testTransportFailure('火山', 'x')).toBe('火山 测试失败：网络错误');
    expect(addFailure({ success: false, error: '该 API Key 已添加', message: 'm' })).toBe('该 API Key 已添加');
    expect(addFailure({ success: false, message: '格式不正确' })).toBe('格式不正确');
    expect(addFailure({})).toBe('保存失败');
  });

  it('sends the API key as the secret when none is given', () => {
    expect(addKeyBody({ provider: 'volcano', apiKey: 'ark-1', secretKey: '' })).toEqual({
      provider: 'volcano',
      apiKey: 'ark-1',
      secretKey: 'ark-1',
      isSecondary: false,
    });
    expect(addKeyBody({ provider: 'volcano', apiKey: 'ark-1', secretKey: 's-2' }).secretKey).toBe('s-2');
  });

  it('counts active keys and calls, and marks the features', () => {
    const entries = [entry({ usage: 3 }), entry({ id: 2, status: 'disabled', usage: 4 })];
    expect(keyFigures(entries)).toEqual({ active: 1, total: 2, usage: 7, ready: true });
    expect(keyFigures([]).ready).toBe(false);
    const none = featureTags(false);
    expect(none.filter((t) => t.ready).map((t) => t.label)).toEqual(['自动回复', '内容发布']);
    expect(featureTags(true).every((t) => t.ready)).toBe(true);
  });

  it('replaces the list only on a successful list answer', () => {
    expect(listedKeys({ success: true, data: [entry({})] })).toHaveLength(1);
    expect(listedKeys({ success: true, data: { list: [] } })).toBeNull();
    expect(listedKeys({ success: false, data: [] })).toBeNull();
    expect(listedKeys(null)).toBeNull();
  });
});

describe('digital human centre rules', () => {
  it('reads the three list answers in their accepted shapes', () => {
    const h = [{ id: 1 }];
    expect(pickHumans({ humans: h })).toBe(h);
    expect(pickHumans(h)).toBe(h);
    expect(pickHumans({ list: h })).toEqual([]);
    expect(pickVoices({ cloned: h, voices: [] })).toBe(h);
    expect(pickVoices({ voices: h })).toBe(h);
    expect(pickVideos(h)).toBe(h);
    expect(pickVideos({ list: h })).toBe(h);
    expect(pickVideos(null)).toEqual([]);
  });

  it.each([
    [humanState, 'training', '训练中'],
    [humanState, 'archived', 'archived'],
    [voiceState, 'processing', '处理中'],
    [voiceState, 'ready', '可用'],
    [videoState, 'ready', '已完成'],
    [videoState, 'failed', '失败'],
  ])('state %#', (fn, status, text) => {
    expect(fn(status).text).toBe(text);
  });

  it('shows unknown styles raw', () => {
    expect(styleLabel('friendly')).toBe('亲切友好');
    expect(styleLabel('edgy')).toBe('edgy');
  });

  it('sends only the source of the chosen type, and the human it came from', () => {
    const values = { name: 'v', type: 'talking_photo', sourceImageUrl: '/uploads/3/a.png', sourceVideoUrl: '/uploads/3/b.mp4' };
    expect(videoRequest(values)).toEqual({ name: 'v', type: 'talking_photo', description: '', sourceImageUrl: '/uploads/3/a.png' });
    expect(videoRequest({ ...values, type: 'lip_sync' }, 7)).toEqual({
      name: 'v',
      type: 'lip_sync',
      description: '',
      sourceVideoUrl: '/uploads/3/b.mp4',
      humanId: 7,
    });
    expect(videoRequest({ ...values, type: 'digital_human' })).not.toHaveProperty('sourceImageUrl');
  });
});
