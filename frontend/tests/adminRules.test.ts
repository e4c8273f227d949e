import { describe, expect, it } from 'vitest';
import {
  enabledFeatures,
  featureColour,
  featureTagsShown,
  levelHasRegion,
  monthChange,
  normaliseFigures,
  onLevelChange,
  recordCustomer,
  regionShare,
  regionText,
  regionTree,
  type AreaData,
} from '@/lib/admin/rules';

describe('month-on-month change', () => {
  it.each([
    [12, 8, '+50.0%', 'up'],
    [0, 0, '持平', 'flat'],
    [3, 0, '新增', 'up'],
    [6, 8, '-25.0%', 'down'],
    [8, 8, '持平', 'flat'],
    [1, 3, '-66.7%', 'down'],
  ] as const)('%i against %i reads %s', (now, last, text, tone) => {
    expect(monthChange(now, last)).toEqual({ text, tone });
  });
});

describe('dashboard figures', () => {
  it('a failed or partial answer shows zeros and empty lists', () => {
    const f = normaliseFigures({ totalAgents: 4, activeAgents: 'x' as unknown as number, topAgents: undefined });
    expect(f.totalAgents).toBe(4);
    expect(f.activeAgents).toBe(0);
    expect(f.topAgents).toEqual([]);
    expect(normaliseFigures(null).agentRegionDistribution).toEqual([]);
  });

  it.each([
    [3, 12, '3 家 (25%)'],
    [1, 3, '1 家 (33%)'],
    // no agents yet: the share is taken of one, never a division by zero
    [0, 0, '0 家 (0%)'],
  ])('a region with %i of %i agents reads %s', (value, total, text) => {
    expect(regionShare(value, total)).toBe(text);
  });
});

const DEFS = [
  { code: 'factory', name: 'AI创作工厂' },
  { code: 'recruit', name: '智能招聘' },
  { code: 'acquire', name: '智能获客' },
  { code: 'share', name: '分享' },
  { code: 'human', name: '数字人' },
];

describe('feature tags', () => {
  it.each([
    ['only what is not switched off', { factory: true, recruit: false }, ['factory', 'acquire', 'share', 'human']],
    ['absent counts as on', {}, ['factory', 'recruit', 'acquire', 'share', 'human']],
    ['no map at all counts as on', null, ['factory', 'recruit', 'acquire', 'share', 'human']],
    ['all off shows none', { factory: false, recruit: false, acquire: false, share: false, human: false }, []],
  ])('%s', (_, features, codes) => {
    expect(enabledFeatures(features, DEFS).map((t) => t.code)).toEqual(codes);
  });

  it('{factory: true, recruit: false} over those two definitions shows only the factory tag', () => {
    const tags = enabledFeatures({ factory: true, recruit: false }, DEFS.slice(0, 2));
    expect(tags).toEqual([{ code: 'factory', name: 'AI创作工厂', color: 'cyan' }]);
  });

  it('at most three tags, the rest as +N', () => {
    const { shown, more } = featureTagsShown(enabledFeatures({}, DEFS));
    expect(shown.map((t) => t.code)).toEqual(['factory', 'recruit', 'acquire']);
    expect(more).toBe('+2');
    expect(featureTagsShown(enabledFeatures({}, DEFS.slice(0, 3))).more).toBeNull();
  });

  it('colours follow the definition list and the 16th is coloured like the first', () => {
    const sixteen = Array.from({ length: 16 }, (_, i) => ({ code: `f${i}`, name: `F${i}` }));
    expect(featureColour('f0', sixteen)).toBe('cyan');
    expect(featureColour('f1', sixteen)).toBe('purple');
    expect(featureColour('f14', sixteen)).toBe('error');
    expect(featureColour('f15', sixteen)).toBe('cyan');
  });
});

describe('agent level and region', () => {
  it.each([
    ['national', false],
    ['province', true],
    ['city', true],
    ['district', true],
    ['personal', false],
  ])('level %s has a region field: %s', (level, has) => {
    expect(levelHasRegion(level)).toBe(has);
  });

  it('switching from city to personal clears the chosen region', () => {
    const before = { name: '华东代理', level: 'city', region: ['浙江省', '杭州市'] };
    expect(onLevelChange(before, 'personal')).toEqual({ name: '华东代理', level: 'personal', region: undefined });
  });

  it.each([
    [['浙江省', '杭州市', '西湖区'], '浙江省 / 杭州市 / 西湖区'],
    // any level may be chosen, also for a district agent
    [['浙江省'], '浙江省'],
    [[], undefined],
    [undefined, undefined],
  ])('%j is sent as %j', (path, text) => {
    expect(regionText(path)).toBe(text);
  });
});

describe('region tree', () => {
  const DATA: AreaData = {
    '86': { '330000': '浙江省', '110000': '北京市' },
    '330000': { '330100': '杭州市', '330200': '宁波市' },
    '330100': { '330106': '西湖区', '330108': '滨江区' },
    '110000': { '110100': '市辖区' },
    '110100': { '110101': '东城区' },
    // a fourth level is never offered
    '330106': { '330106001': '北山街道' },
  };

  it('turns the code map into province → city → district options named by place', () => {
    const tree = regionTree(DATA);
    expect(tree.map((p) => p.value)).toEqual(['北京市', '浙江省']);
    const zj = tree.find((p) => p.value === '浙江省')!;
    expect(zj.children!.map((c) => c.label)).toEqual(['杭州市', '宁波市']);
    const hz = zj.children![0];
    expect(hz.children).toEqual([
      { value: '西湖区', label: '西湖区' },
      { value: '滨江区', label: '滨江区' },
    ]);
    // a city without districts is a leaf, not an empty list
    expect(zj.children![1]).toEqual({ value: '宁波市', label: '宁波市' });
    expect(tree[0].children![0].children).toEqual([{ value: '东城区', label: '东城区' }]);
  });

  it('no country entry gives no options', () => {
    expect(regionTree({})).toEqual([]);
  });
});

describe('earning records', () => {
  it.each([
    [{ userName: '张三', userPhone: '13900000000' }, '张三(13900000000)'],
    [{ userName: null, userPhone: null }, '-'],
    [{}, '-'],
  ])('%j shows %s', (r, text) => {
    expect(recordCustomer(r)).toBe(text);
  });
});
