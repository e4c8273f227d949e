import { describe, expect, it } from 'vitest';
import {
  PROVIDER_TYPES,
  announcementSwitch,
  barShares,
  filterProviders,
  logActionColor,
  providerBody,
  providerFigures,
  supportImageRefusal,
  type ProviderFormValues,
} from '@/lib/admin/system';

describe('operation log action colours', () => {
  it.each([
    ['登录', 'blue'],
    ['用户登录', 'blue'],
    ['logout', 'blue'],
    ['USER_LOGOUT', 'blue'],
    ['创建公告', 'green'],
    ['create_provider', 'green'],
    ['更新服务商', 'orange'],
    ['Update', 'orange'],
    ['删除', 'red'],
    ['provider.delete', 'red'],
    ['冻结客户', 'purple'],
    ['disable', 'purple'],
    // "登出" carries none of the words; "login" is not "logout".
    ['登出', undefined],
    ['login', undefined],
    ['重置密码', undefined],
    ['', undefined],
    [null, undefined],
  ])('%s → %s', (action, colour) => {
    expect(logActionColor(action)).toBe(colour);
  });
});

describe('provider search and category tabs over the loaded list', () => {
  const rows = [
    { name: '主力模型', type: 'dashscope', category: 'llm', enabled: true, clientVisible: true },
    { name: 'Claude 备用', type: 'anthropic', category: 'llm', enabled: false, clientVisible: true },
    { name: '配音', type: 'elevenlabs', category: 'speech', enabled: true, clientVisible: false },
    { name: '自建网关', type: 'custom', category: null, enabled: false, clientVisible: false },
  ];
  it.each([
    ['', 'all', ['主力模型', 'Claude 备用', '配音', '自建网关']],
    ['claude', 'all', ['Claude 备用']],
    ['DASHSCOPE', 'all', ['主力模型']],
    ['百炼', 'all', ['主力模型']],
    ['elevenLABS', 'all', ['配音']],
    ['自定义', 'all', ['自建网关']],
    ['  anthropic ', 'all', ['Claude 备用']],
    ['', 'llm', ['主力模型', 'Claude 备用']],
    ['配音', 'llm', []],
    ['nothing-like-this', 'all', []],
  ])('"%s" in %s', (search, category, names) => {
    expect(filterProviders(rows, search, category).map((r) => r.name)).toEqual(names);
  });

  it('counts configurable providers as enabled and visible', () => {
    expect(providerFigures(rows)).toEqual({ total: 4, enabled: 2, visible: 2, configurable: 1 });
    expect(providerFigures([])).toEqual({ total: 0, enabled: 0, visible: 0, configurable: 0 });
  });

  it('knows each built-in type code once, with a label', () => {
    expect(new Set(PROVIDER_TYPES.map((t) => t.code)).size).toBe(PROVIDER_TYPES.length);
    expect(PROVIDER_TYPES.every((t) => t.label !== '')).toBe(true);
    expect(PROVIDER_TYPES.map((t) => t.code)).toEqual(expect.arrayContaining(['tokenhub', 'dashscope', 'doubao-digital-human', 'custom']));
  });
});

describe('provider body', () => {
  const values: ProviderFormValues = {
    name: ' 网关 ',
    type: 'openai',
    baseUrl: 'http://127.0.0.1:9/v1 ',
    apiKey: '',
    enabled: true,
    clientVisible: false,
    isDefault: true,
    priority: null,
    remark: '',
  };
  it.each([
    ['update, empty key', { apiKey: '' }, true, false, undefined],
    ['update, blank key', { apiKey: '   ' }, true, false, undefined],
    ['update, no key field', { apiKey: undefined }, true, false, undefined],
    ['update, new key', { apiKey: 'sk-new' }, true, true, 'sk-new'],
    ['create, key', { apiKey: ' sk-1 ' }, false, true, 'sk-1'],
    ['create, no key', { apiKey: '' }, false, true, ''],
  ])('%s', (_case, change, editing, hasKey, key) => {
    const body = providerBody({ ...values, ...change }, editing);
    expect('apiKey' in body).toBe(hasKey);
    expect(body.apiKey).toBe(key);
    expect(body).toMatchObject({ name: '网关', baseUrl: 'http://127.0.0.1:9/v1', priority: 100, isDefault: true, clientVisible: false });
  });
});

describe('support code upload checks', () => {
  const MB = 1024 * 1024;
  it.each([
    ['image/png', 1000, null],
    ['image/webp', 5 * MB, null],
    ['image/jpeg', 5 * MB + 1, '图片大小不能超过 5MB'],
    ['application/pdf', 10, '请上传图片文件'],
    ['text/plain', 6 * MB, '请上传图片文件'],
    ['', 10, '请上传图片文件'],
  ])('%s of %d bytes', (type, size, refusal) => {
    expect(supportImageRefusal({ type, size })).toBe(refusal);
  });
});

describe('announcement switch', () => {
  it.each([
    ['draft', { next: 'published', done: '已发布' }],
    ['published', { next: 'draft', done: '已撤回为草稿' }],
    ['archived', null],
  ])('%s', (status, expected) => {
    expect(announcementSwitch(status)).toEqual(expected);
  });
});

describe('statistics bars', () => {
  it.each([
    [[5, 10, 0], [50, 100, 0]],
    [[0, 0], [0, 0]],
    [[3], [100]],
    [[], []],
  ])('%j', (values, shares) => {
    expect(barShares(values)).toEqual(shares);
  });
});
