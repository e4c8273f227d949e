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
  it('holds 47 distinct keys on known providers', () => {
    expect(MODEL_LIST).toHaveLength(47);
    expect(new Set(MODEL_LIST.map((m) => m.registryKey)).size).toBe(47);
    for (const m of MODEL_LIST) {
      expect(PROVIDERS[m.provider]).toBeDefined();
      expect(['low', 'medium', 'high', 'premium']).toContain(m.cost);
      expect(m.role.length).toBeGreaterThan(0);
    }
    expect(MODEL_LIST[0].registryKey).toBe('deepseek-v4-pro-tc');
    expect(MODEL_LIST[46].registryKey).toBe('fun-music-v1');
  });

  it.each([
    ['deepseek-v4-pro-tc', 'deepseek-v4-pro-202606', 'DeepSeek V4 Pro', 'tencent', 'medium'],
    ['kling-video-v3', 'kl-video-v3', '可灵 KLING 3.0', 'tencent', undefined],
    ['qwen-audio-3.0-tts-plus', 'qwen-tts', '千问 TTS Plus', 'alibaba', undefined],
    ['vd-video-q3-pro', 'Vidu-Video-q3-pro', 'Vidu Q3 Pro', 'tencent', undefined],
    ['qwen3.8-max', 'qwen3.8-max', 'Qwen 3.8 Max', 'alibaba', 'premium'],
    ['doubao-seed-1.6', 'doubao-seed-1-6-260915', 'Doubao Seed 1.6', 'volcano', 'low'],
    ['yt-vita-1.5', 'yt-vita-1-5', 'YT-VITA 视频理解', 'tencent', 'high'],
  ])('%s', (key, modelId, displayName, provider, cost) => {
    const m = getModel(key)!;
    expect({ modelId: m.modelId, displayName: m.displayName, provider: m.provider }).toEqual({
      modelId,
      displayName,
      provider,
    });
    if (cost) expect(m.cost).toBe(cost);
  });

  it('reports unknown keys and lists additional fallbacks', () => {
    expect(getModel('gpt-4o')).toBeUndefined();
    expect(getModel('constructor')).toBeUndefined();
    expect(getAdditionalFallbacks('kimi-k3')).toEqual(['qwen3.8-max', 'glm-5.2']);
    expect(getAdditionalFallbacks('kling-video-v3')).toEqual(['hy-video-1.5', 'doubao-seedance-1.0-pro']);
    expect(getAdditionalFallbacks('glm-5.2')).toEqual([]);
  });
});

describe('templates', () => {
  it('has the eleven templates with their phase counts, every model registered', () => {
    expect(TEMPLATE_LIST.map((t) => [t.slug, t.name, t.phases.length])).toEqual([
      ['xiaohongshu', '小红书图文', 11],
      ['image', '图片生成', 9],
      ['ecommerce', '电商详情页', 12],
      ['shortVideo', '短视频', 13],
      ['smartEdit', '智能剪辑', 10],
      ['enterpriseVideo', '企业宣传视频', 11],
      ['productVideo', '产品宣传视频', 15],
      ['storeTour', '探店视频', 10],
      ['personMv', '真人MV视频', 13],
      ['cartoonVideo', '萌宠卡通短视频', 10],
      ['digitalHuman', '数字人', 11],
    ]);
    for (const t of TEMPLATE_LIST) {
      for (const ph of t.phases) {
        expect(ph.enabled).toBe(true);
        for (const key of [ph.primaryModel, ph.fallbackModel, ph.tertiaryModel]) {
          if (key !== undefined) expect(getModel(key), `${t.slug}/${ph.label}/${key}`).toBeDefined();
        }
      }
    }
    expect(getTemplate('podcast')).toBeUndefined();
  });

  it('keeps repeated handlers in their listed places', () => {
    const product = getTemplate('productVideo')!;
    expect(product.phases.map((p) => p.phase)).toEqual([
      'viral_analysis', 'outline', 'draft', 'anti_ai_rewrite', 'image_generate', 'image_select',
      'video_generate', 'video_edit', 'compliance_check', 'subtitle_generate', 'tts_generate',
      'quality_review', 'style_calibration', 'platform_adapt', 'compliance_check',
    ]);
    expect(product.phases[8].label).toBe('帧间一致性检查（产品形态/颜色/材质）');
    expect(product.phases[8].params).toBeUndefined();
    expect(product.phases[14]).toMatchObject({ label: '广告法终审', params: { checkType: 'ad_law,false_claims,copyright' } });

    const shop = getTemplate('ecommerce')!;
    const images = shop.phases.filter((p) => p.phase === 'image_generate');
    expect(images.map((p) => [p.label, p.primaryModel, p.fallbackModel, p.tertiaryModel, p.params])).toEqual([
      ['商品主图生成', 'wan2.7-image-pro-aly', 'hy-image-v3', 'doubao-seedream-5.0-pro', { style: 'product_white_bg', size: '800x800' }],
      ['详情图生成（场景图+卖点图）', 'qwen-image-max', 'doubao-seedream-5.0-pro', undefined, { n: 6, style: 'ecommerce' }],
    ]);
  });

  it('carries phase models and parameters exactly', () => {
    const xhs = getTemplate('xiaohongshu')!;
    expect(xhs.phases[2]).toEqual({
      phase: 'draft',
      label: '初稿生成（高温创意）',
      primaryModel: 'qwen3.8-max',
      fallbackModel: 'deepseek-v4-pro-tc',
      enabled: true,
      params: { temperature: 0.88, top_p: 0.92, frequency_penalty: 0.3 },
    });
    expect(xhs.phases[6]).toMatchObject({
      phase: 'visual_review',
      primaryModel: 'hy-vision-2.0',
      fallbackModel: 'doubao-seed-2.1-pro',
      tertiaryModel: 'qwen-vl-max',
    });
    expect(getTemplate('smartEdit')!.phases[6].params).toEqual({ mood: 'auto', duration: 'auto' });
    expect(getTemplate('digitalHuman')!.phases[4]).toMatchObject({
      phase: 'digital_human',
      primaryModel: 'yt-video-humanactor',
      fallbackModel: 'kling-video-v3',
      params: { blinkRandom: true, headMovement: true, realismType: 'digital-human' },
    });
    expect(getTemplate('cartoonVideo')!.phases[6].primaryModel).toBe('qwen-audio-3.0-tts-plus');
    expect(getTemplate('storeTour')!.phases[3].params).toEqual({
      fps: 30,
      quality: '1080p',
      style: 'realistic_vlog',
      realismType: 'scene',
    });
    // Templates whose compliance phase adds the AIGC flag.
    const flagged = TEMPLATE_LIST.filter((t) =>
      t.phases.some((p) => p.phase === 'compliance_check' && p.params?.aigcFlag === true),
    ).map((t) => t.slug);
    expect(flagged).toEqual(['xiaohongshu', 'ecommerce', 'smartEdit', 'digitalHuman']);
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
