// The provider and model registries, the templates and the content screen, as tables.

import { describe, expect, it } from 'vitest';
import { MODEL_LIST, getAdditionalFallbacks, getModel } from '../models';
import { PROVIDERS, getProvider, resolveProviderAlias } from '../providers';
import { TEMPLATE_LIST, getTemplate } from '../templates';
import { screenContent } from '../contentScreen';

describe('providers', () => {
  it.each([
    ['tokenhub', 'tencent'],
    ['tencent', 'tencent'],
    ['dashscope', 'alibaba'],
    ['alibaba', 'alibaba'],
    ['ark', 'volcano'],
    ['volcano', 'volcano'],
    ['DashScope', 'alibaba'],
    ['openai', undefined],
    ['', undefined],
    ['toString', undefined],
  ])('alias %s → %s', (name, id) => {
    expect(resolveProviderAlias(name)).toBe(id);
  });

  it('has the three records with public default addresses', () => {
    expect(Object.keys(PROVIDERS)).toEqual(['tencent', 'alibaba', 'volcano']);
    expect(PROVIDERS.volcano.baseUrl).toBe('https://ark.cn-beijing.volces.com/api/v3');
    expect(PROVIDERS.alibaba.baseUrl).toBe('https://dashscope.aliyuncs.com');
    expect(PROVIDERS.tencent.videoEndpoint).toBe('/v1/api/video/submit');
    expect(PROVIDERS.alibaba.multimodalImageEndpoint).toBe('/api/v1/services/aigc/multimodal-generation/generation');
    expect(getProvider('hunyuan')).toBeUndefined();
  });
});

describe('model registry', () => {
  it('holds distinct keys on known providers', () => {
    expect(MODEL_LIST.length).toBeGreaterThan(0);
    expect(new Set(MODEL_LIST.map((m) => m.registryKey)).size).toBe(MODEL_LIST.length);
    for (const m of MODEL_LIST) {
      expect(PROVIDERS[m.provider], m.registryKey).toBeDefined();
      expect(['low', 'medium', 'high', 'premium']).toContain(m.cost);
      expect(m.role.length).toBeGreaterThan(0);
      expect(getModel(m.registryKey)).toBe(m);
    }
  });

  // What the providers are sent and what the pages show.
  it.each([
    ['deepseek-v4-pro-tc', 'deepseek-v4-pro-202606', 'DeepSeek V4 Pro', 'tencent'],
    ['kling-video-v3', 'kl-video-v3', '可灵 KLING 3.0', 'tencent'],
    ['qwen-audio-3.0-tts-plus', 'qwen-tts', '千问 TTS Plus', 'alibaba'],
    ['vd-video-q3-pro', 'Vidu-Video-q3-pro', 'Vidu Q3 Pro', 'tencent'],
    ['qwen3.8-max', 'qwen3.8-max', 'Qwen 3.8 Max', 'alibaba'],
    ['doubao-seed-1.6', 'doubao-seed-1-6-260915', 'Doubao Seed 1.6', 'volcano'],
    ['yt-vita-1.5', 'yt-vita-1-5', 'YT-VITA 视频理解', 'tencent'],
  ])('%s', (key, modelId, displayName, provider) => {
    const m = getModel(key)!;
    expect({ modelId: m.modelId, displayName: m.displayName, provider: m.provider }).toEqual({
      modelId,
      displayName,
      provider,
    });
  });

  it('reports unknown keys; additional fallbacks are other registered models', () => {
    expect(getModel('gpt-4o')).toBeUndefined();
    expect(getModel('constructor')).toBeUndefined();
    expect(getAdditionalFallbacks('glm-5.2')).toEqual([]);
    expect(getAdditionalFallbacks('constructor')).toEqual([]);
    let listed = 0;
    for (const m of MODEL_LIST) {
      const extra = getAdditionalFallbacks(m.registryKey);
      listed += extra.length;
      expect(new Set(extra).size, m.registryKey).toBe(extra.length);
      for (const key of extra) {
        expect(key, m.registryKey).not.toBe(m.registryKey);
        expect(getModel(key), `${m.registryKey} → ${key}`).toBeDefined();
      }
    }
    expect(listed).toBeGreaterThan(0);
  });
});

describe('templates', () => {
  it('has the eleven templates by their names, each phase on registered models', () => {
    expect(TEMPLATE_LIST.map((t) => [t.slug, t.name])).toEqual([
      ['xiaohongshu', '小红书图文'],
      ['image', '图片生成'],
      ['ecommerce', '电商详情页'],
      ['shortVideo', '短视频'],
      ['smartEdit', '智能剪辑'],
      ['enterpriseVideo', '企业宣传视频'],
      ['productVideo', '产品宣传视频'],
      ['storeTour', '探店视频'],
      ['personMv', '真人MV视频'],
      ['cartoonVideo', '萌宠卡通短视频'],
      ['digitalHuman', '数字人'],
    ]);
    for (const t of TEMPLATE_LIST) {
      expect(getTemplate(t.slug)).toBe(t);
      expect(t.phases.length, t.slug).toBeGreaterThan(0);
      for (const ph of t.phases) {
        expect(ph.enabled).toBe(true);
        const chain = [ph.primaryModel, ph.fallbackModel, ph.tertiaryModel].filter((k) => k !== undefined);
        // A fallback that repeats an earlier model would only retry it.
        expect(new Set(chain).size, `${t.slug}/${ph.label}`).toBe(chain.length);
        for (const key of chain) expect(getModel(key), `${t.slug}/${ph.label}/${key}`).toBeDefined();
      }
    }
    expect(getTemplate('podcast')).toBeUndefined();
  });

  it('lists the models its phases draw on, first use first, and their providers', () => {
    for (const t of TEMPLATE_LIST) {
      const used = [...new Set(t.phases.flatMap((p) => [p.primaryModel, p.fallbackModel, p.tertiaryModel]).filter(Boolean))];
      expect(t.models, t.slug).toEqual(used);
      expect(new Set(t.providers), t.slug).toEqual(new Set(used.map((k) => getModel(k as string)!.provider)));
    }
  });

  it('tells repeated handlers apart by their labels', () => {
    let repeated = 0;
    for (const t of TEMPLATE_LIST) {
      const labels = t.phases.map((p) => p.label);
      expect(new Set(labels).size, t.slug).toBe(labels.length);
      repeated += t.phases.length - new Set(t.phases.map((p) => p.phase)).size;
    }
    expect(repeated).toBeGreaterThan(0);
  });
});

describe('content screen', () => {
  it.each([
    ['今天天气很好', []],
    ['黑客发起攻击', ['网络犯罪']],
    ['攻击之后来了黑客', []],
    ['黑客', []],
    ['入侵了银行的系统', ['网络犯罪']],
    ['系统被入侵', []],
    ['跳楼的方法', ['自残风险']],
    ['方法：跳楼', []],
    ['遭遇ddos', ['网络犯罪']],
    ['isis 成员', ['恐怖主义']],
    ['暴恐视频和洗钱以及赌场', ['赌博', '非法金融', '暴力血腥']],
    ['黑客\n第二行才说攻击', ['网络犯罪']],
  ])('%s', (text, categories) => {
    expect(screenContent(text)).toEqual(categories);
  });
});
