import { describe, expect, it } from 'vitest';
import type { PipelineResult, TaskRecord } from '@/ai/runner';
import { collectPipeline, materialRecord, safetyStop } from '@/lib/factory/collect';
import type { FactoryValues } from '@/lib/factory/contentTypes';
import {
  buildImagePrompt,
  buildTextPrompt,
  buildVideoPrompt,
  directVideoPrompt,
  extraRequirements,
  pipelinePrompt,
  voiceName,
} from '@/lib/factory/prompts';
import type { ViralGene } from '@/lib/factory/viral';

type Builder = typeof buildTextPrompt;
const base: FactoryValues = { description: '春季护肤', style: '', voiceover: 'female-mandarin', subtitle: 'chinese' };

// [builder, category, extra values, fragments that must appear, fragments that must not]
const CASES: [string, Builder, string, FactoryValues, string[], string[]][] = [
  ['text', buildTextPrompt, 'xiaohongshu', { wordCount: 450 }, ['"春季护肤"', '450字', 'emoji', '#话题标签', '风格：种草分享'], []],
  ['text', buildTextPrompt, 'ecommerce-detail', { productName: '保温杯', requirements: '突出续航' }, ['"保温杯"', '约800字', '15字以内', '30字以内', '图标符号', '风格：专业电商', '额外要求：突出续航'], []],
  ['text', buildTextPrompt, 'short-video', { duration: 20, voiceover: 'none' }, ['20秒', '0-3秒', '3秒-15秒', '最后5秒', '配音：无配音', '字幕：中文字幕'], []],
  ['text', buildTextPrompt, 'store-tour-video', { storeName: '老王面馆', voiceover: 'male-sichuan' }, ['第一人称', '老王面馆', '配音：男声四川话'], []],
  ['text', buildTextPrompt, 'smart-edit', {}, ['钩子→主体→高潮→行动号召', '节奏风格：强节奏卡点', '配音：女声普通话'], []],
  ['text', buildTextPrompt, 'enterprise-video', {}, ['春季护肤'], []],
  ['text', buildTextPrompt, 'cartoon-video', { description: '' }, ['请生成内容'], []],
  ['image', buildImagePrompt, 'xiaohongshu', {}, ['春季护肤', '风格：生活美学', '高清'], []],
  ['image', buildImagePrompt, 'image-generation', { imageQuality: 'ultra', negativePrompt: '水印' }, ['风格：高质量写实', '构图：自由构图', '光影：自然光', '超高质量商用级', '可商用'], ['水印']],
  ['image', buildImagePrompt, 'image-generation', { imageQuality: 'high', composition: '俯拍' }, ['高质量精细', '构图：俯拍', '【构图角度】俯拍'], []],
  ['image', buildImagePrompt, 'image-generation', {}, ['标准质量'], []],
  ['image', buildImagePrompt, 'ecommerce-detail', { productName: '保温杯' }, ['保温杯产品图', '白底或场景图', '风格：简约商务'], []],
  ['image', buildImagePrompt, 'short-video', {}, ['春季护肤，高质量，精美'], []],
  ['video', buildVideoPrompt, 'enterprise-video', { companyName: '星河科技' }, ['星河科技', '默认专业男声'], []],
  ['video', buildVideoPrompt, 'product-video', { productName: '保温杯' }, ['保温杯', '风格：科技感'], []],
  ['video', buildVideoPrompt, 'person-mv-video', { songName: '晴天' }, ['《晴天》', '歌曲风格：流行', '演唱者：未知', 'MV类型：故事叙事型', '画面与歌词同步', '拍摄场景：由AI推荐'], []],
  ['video', buildVideoPrompt, 'cartoon-video', { petSetting: '橘猫' }, ['角色橘猫', '2D卡通渲染', '全年龄', '默认真人女声'], []],
  ['video', buildVideoPrompt, 'short-video', { shotRhythm: '故事叙事' }, ['镜头节奏：故事叙事', '配音：女声普通话', '时长30秒', '断句随机、口语化、有情绪起伏'], []],
  ['video', buildVideoPrompt, 'store-tour-video', { storeName: '老王面馆' }, ['老王面馆', '真诚种草', '环境音', '有好有坏'], []],
  ['video', buildVideoPrompt, 'digital-human', { humanGender: 'male' }, ['真人写实', '性别男', '青年', '着装商务', '口播文案：春季护肤', '95%', '目标平台：douyin'], []],
  ['video', buildVideoPrompt, 'digital-human', { description: '', speechScript: '大家好' }, ['性别女', '口播文案：大家好'], []],
  ['video', buildVideoPrompt, 'smart-edit', { duration: 15 }, ['时长15秒', '强节奏卡点', 'douyin', '卡在音乐节拍', '中英双语字幕', '统一调色'], []],
  ['video', buildVideoPrompt, 'xiaohongshu', { description: '' }, ['短视频'], []],
];

describe('request texts per type', () => {
  it.each(CASES)('%s prompt of %s', (_kind, build, category, extra, present, absent) => {
    const text = build(category, { ...base, ...extra });
    for (const part of present) expect(text).toContain(part);
    for (const part of absent) expect(text).not.toContain(part);
    expect(text).not.toContain('【爆款基因注入】');
  });

  const viral: ViralGene = {
    score: 27,
    rating: 'A级——较强爆款潜力',
    tips: ['爆款Hook：a / b', '情绪驱动：好奇', '结构节奏：反转'],
    keywords: ['k1', 'k2', 'k3', 'k4', 'k5', 'k6', 'k7', 'k8', 'k9'],
  };

  it('viral genes and the type block are appended, in that order', () => {
    const values = { ...base, productName: '保温杯', coreSellingPoints: '保温12小时', priceRange: '' };
    const text = buildTextPrompt('ecommerce-detail', values, viral);
    expect(text).toContain(
      '\n\n【爆款基因注入】本主题爆款评分：27/40（A级——较强爆款潜力）\n爆款Hook：a / b\n情绪驱动：好奇\n结构节奏：反转\n' +
        '关键词：k1、k2、k3、k4、k5、k6、k7、k8\n请在生成时主动借鉴以上爆款基因，强化hook、情绪、节奏。' +
        '\n\n【本功能专属需求】\n【产品名称】保温杯\n【核心卖点】保温12小时',
    );
    expect(buildImagePrompt('ecommerce-detail', values, viral)).toContain('，融入爆款视觉元素：k1、k2、k3、k4、k5\n\n【本功能专属需求】');
    expect(buildImagePrompt('xiaohongshu', base, { ...viral, keywords: [] })).toContain('融入爆款视觉元素：高辨识度');
    expect(buildVideoPrompt('product-video', values, viral)).toContain('，强化爆款节奏：爆款Hook：a / b；情绪驱动：好奇\n\n【本功能专属需求】');
  });

  it('the type block lists filled fields by prompt label, lists joined, no negative prompt', () => {
    expect(extraRequirements('digital-human', { humanGender: 'female', humanOutfit: ' ', targetPlatform: 'bilibili' })).toBe(
      '\n\n【本功能专属需求】\n【数字人性别】female\n【目标平台】bilibili',
    );
    expect(extraRequirements('xiaohongshu', { noteStyle: ['干货教程', '真实测评'] })).toBe('\n\n【本功能专属需求】\n【笔记风格】干货教程、真实测评');
    expect(extraRequirements('image-generation', { negativePrompt: '水印' })).toBe('');
  });

  it.each([
    ['image-generation', '风格：高质量写实'],
    ['short-video', '断句随机'],
    ['xiaohongshu', 'emoji'],
  ])('the pipeline of %s runs on its kind of prompt', (category, part) => {
    expect(pipelinePrompt(category, base)).toContain(part);
  });

  it.each([
    ['none', ''],
    ['male-cantonese', '男声粤语'],
    ['shanghai', '上海话（女声）'],
    ['bogus', '女声普通话'],
    [undefined, '女声普通话'],
  ])('voice-over %s is named %j', (value, name) => {
    expect(voiceName(value)).toBe(name);
  });

  it('the direct video request carries realism, subtitle, voice, music and overlay wording', () => {
    const text = directVideoPrompt(
      'short-video',
      { voiceover: 'tianjin', subtitle: 'bilingual', bgm: 'cheerful', overlayBanners: ['none', 'watermark', 'call-to-action'], bannerStyle: 'minimal-white' },
      'P',
    );
    expect(text.split('。')[0]).toBe('P');
    for (const part of [
      '画面质感要求：电影级实拍画面',
      '人物皮肤纹理真实',
      '添加中英文双语字幕，中文在上英文在下，白色文字带半透明黑底',
      '使用天津话（男声）方言配音',
      '添加清新欢快背景音乐',
      '视频叠加元素：右下角半透明品牌水印"@LumoraAI"，全程显示；底部显示醒目红色行动号召按钮，引导用户点击',
      '叠加元素视觉风格：简约白：白底黑字、留白多、高级简约',
    ]) {
      expect(text).toContain(part);
    }
    const plain = directVideoPrompt('cartoon-video', { voiceover: 'none', subtitle: 'none', bgm: 'none', bannerStyle: 'auto' }, 'P');
    expect(plain).toBe('P');
    expect(directVideoPrompt('cartoon-video', { voiceover: 'male-mandarin', subtitle: 'none', bgm: 'none' }, 'P')).toBe('P。使用男声普通话配音');
  });
});

function task(phase: string, output: string, success = true): TaskRecord {
  return { phase, label: phase, success, modelName: `m-${phase}`, provider: `p-${phase}`, duration: 0, outputPreview: '', output, error: '' };
}

function pipeline(finalOutput: string, tasks: TaskRecord[], success = true, message?: string): PipelineResult {
  return { success, data: { totalDuration: 0, successCount: 0, totalCount: tasks.length, finalOutput, tasks, message } };
}

describe('collecting a pipeline result', () => {
  const IMG = '【生成图片 2 张】\n[图片1] https://x/a.png【LumoraAI生成】\n[图片2] data:image/jpeg;base64,AAAA（已叠加AI生成角标）';

  it('mixed kind: images, last text phase, source of the last successful task', () => {
    const got = collectPipeline(
      'mixed',
      pipeline(`终稿\n\n${IMG}`, [task('draft', '初稿'), task('anti_ai_rewrite', '改写稿'), task('style_calibration', '', false), task('compliance_check', 'ok')]),
    );
    expect(got).toEqual({
      texts: ['改写稿'],
      images: ['https://x/a.png', 'data:image/jpeg;base64,AAAA'],
      videos: [],
      produced: true,
      provider: 'p-compliance_check',
      model: 'm-compliance_check',
    });
  });

  it('platform upload paths count as images', () => {
    expect(collectPipeline('image', pipeline('[图片1] /uploads/7/g.png【LumoraAI生成】', [])).images).toEqual(['/uploads/7/g.png']);
  });

  it('image kind counts only images', () => {
    expect(collectPipeline('image', pipeline('没有图', [task('draft', '文字')])).produced).toBe(false);
    expect(collectPipeline('image', pipeline(IMG, [task('draft', '文字')]))).toMatchObject({ texts: [], produced: true });
  });

  it('video kind: the video address, else the local composition text', () => {
    const withVideo = collectPipeline('video', pipeline('脚本\n【生成视频】https://v/1.mp4 （已叠加LumoraAI生成角标）', []));
    // The video travels apart from the text.
    expect(withVideo).toMatchObject({ videos: ['https://v/1.mp4'], texts: [], produced: true });
    const local = collectPipeline('video', pipeline('前文\n\n【本地FFmpeg合成指令】\n[{"concat":1}]', []));
    expect(local).toMatchObject({ videos: [], texts: ['【本地FFmpeg合成指令】\n[{"concat":1}]'], produced: true });
    expect(collectPipeline('video', pipeline('', [])).produced).toBe(false);
    const presenter = collectPipeline('video', pipeline('口播稿\n【数字人视频】https://v/dh.mp4 （已叠加LumoraAI生成角标）', []));
    expect(presenter.videos).toEqual(['https://v/dh.mp4']);
  });

  it('media a later rewrite dropped are taken from the media phases', () => {
    const got = collectPipeline(
      'mixed',
      pipeline('改写后的终稿', [task('image_generate', `前文\n\n${IMG}`), task('video_generate', '【生成视频】https://v/2.mp4'), task('platform_adapt', '终稿')]),
    );
    expect(got).toMatchObject({ images: ['https://x/a.png', 'data:image/jpeg;base64,AAAA'], videos: ['https://v/2.mp4'], texts: ['终稿'] });
  });

  it('only safety messages stop a run', () => {
    const msg = '生成内容未通过安全校验（命中：非法金融），已拦截展示';
    expect(safetyStop(pipeline('', [], false, msg))).toBe(msg);
    expect(safetyStop(pipeline('', [], false, '未知类目: x'))).toBeNull();
    expect(safetyStop(pipeline('x', [], true, msg))).toBeNull();
  });

  it('material record: first image as thumbnail and file, else the video; text only in the content; placeholder content', () => {
    expect(materialRecord('xiaohongshu', 'T', '小红书图文', { texts: ['a', 'b'], images: ['http://i/1', 'http://i/2'], videos: ['http://v'] })).toEqual({
      title: 'T', type: 'xiaohongshu', content: 'a\n\n---\n\nb', images: ['http://i/1', 'http://i/2'], thumbnail: 'http://i/1', fileUrl: 'http://i/1', fileType: 'image',
    });
    // Inline pictures never reach a record: not in the text, not in the list.
    expect(materialRecord('xiaohongshu', 'T', '小红书图文', { texts: ['正文\n[图片1] data:image/jpeg;base64,/9j/AAAA'], images: ['data:image/jpeg;base64,/9j/AAAA'], videos: [] })).toEqual({
      title: 'T', type: 'xiaohongshu', content: '正文', images: [],
    });
    expect(materialRecord('short-video', 'T', '短视频', { texts: [], images: [], videos: ['/uploads/7/v.mp4'] })).toEqual({
      title: 'T', type: 'short-video', content: 'AI生成短视频图片/视频', images: [], fileUrl: '/uploads/7/v.mp4', fileType: 'video',
    });
    // A clip composed on this machine is named in the content, never sent as an address.
    expect(materialRecord('smart-edit', 'T', '智能剪辑', { texts: ['/home/u/lumora_smart_edit_1.mp4'], images: [], videos: ['http://127.0.0.1:4100/media/k/home/u/lumora_smart_edit_1.mp4'], localVideos: ['http://127.0.0.1:4100/media/k/home/u/lumora_smart_edit_1.mp4'] })).toEqual({
      title: 'T', type: 'smart-edit', content: '/home/u/lumora_smart_edit_1.mp4', images: [],
    });
  });
});
