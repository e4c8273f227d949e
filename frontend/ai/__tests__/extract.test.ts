// Reading image addresses, narration and picture text out of model answers.

import { describe, expect, it } from 'vitest';
import { musicMood, ruleMusicPlan } from '../prompts';
import { extractImageUrls, extractNarration, extractPictureText, extractVideoPromptBase } from '../textExtract';

describe('image addresses', () => {
  it.each([
    ['none', '只有文字', []],
    ['tagged', '[图片1] https://a.test/1.png【LumoraAI生成】\n[图片2] https://a.test/2.png（已叠加AI生成角标）', ['https://a.test/1.png', 'https://a.test/2.png']],
    [
      'block up to the blank line, no repeats, selected, enhanced first',
      '[图片1] http://x/1.png\n\n【生成图片 2 张】\nhttp://x/1.png http://x/3.png\n\nhttp://x/outside.png\n选中图片2: http://x/sel.png\n[增强图片] http://x/3.png',
      ['http://x/3.png', 'http://x/1.png', 'http://x/sel.png'],
    ],
    ['data addresses are not images here', '[图片1] data:image/jpeg;base64,AAA', []],
  ])('%s', (_name, text, urls) => {
    expect(extractImageUrls(text)).toEqual(urls);
  });
});

describe('narration', () => {
  it('drops addresses, media tags and 【】 blocks and joins lines', () => {
    const text = '【爆款分析】\n大家好 http://x/1.png\n[图片1] [增强图片] 今天去吃面\n\n【生成视频】 \n  结束  ';
    expect(extractNarration(text)).toBe('大家好 今天去吃面 结束');
    expect(extractNarration('【只有标题】\nhttp://x/a.png')).toBe('暂无配音文本');
    expect(extractNarration('字'.repeat(600))).toHaveLength(500);
  });
});

describe('picture text', () => {
  it.each([
    ['positive prompt line', '分析\n正向提示词：夕阳下的咖啡杯\n负向提示词：模糊', '夕阳下的咖啡杯'],
    ['english prompt, case-insensitive', 'prompt: a red bicycle\nmore', 'a red bicycle'],
    ['description section up to a blank line', '画面描述：木桌\n清晨的光\n\n其他', '木桌\n清晨的光'],
    ['tail of the cleaned text', '[图片1] http://x/1.png 一只猫在窗台', '一只猫在窗台'],
  ])('%s', (_name, text, picture) => {
    expect(extractPictureText(text)).toBe(picture);
  });
  it('cuts the fallback to its last 500 characters', () => {
    expect(extractPictureText('a'.repeat(100) + 'b'.repeat(500))).toBe('b'.repeat(500));
  });
});

describe('video prompt', () => {
  it.each([
    ['script section ends at a heading', '分镜脚本：镜头一 推门\n镜头二 看菜单\n【旁白】不要', '镜头一 推门\n镜头二 看菜单'],
    [
      'shot blocks with up to three lines each',
      '开场\n【镜头1 近景】\n画面A\n画面B\n画面C\n画面D\n【镜头2】\n画面E',
      '【镜头1 近景】\n画面A\n画面B\n画面C\n【镜头2】\n画面E',
    ],
    ['cleaned text otherwise', '面馆 http://x/1.png\n【生成图片 1 张】\n[图片1] http://x/1.png\n\n尾声', '面馆\n\n尾声'],
  ])('%s', (_name, text, prompt) => {
    expect(extractVideoPromptBase(text)).toBe(prompt);
  });
});

describe('music plan rules', () => {
  it.each([
    ['热血青春', 'energetic'],
    ['AI 改变生活', 'futuristic'],
    ['安静的午后', 'calm'],
    ['一碗面', 'cinematic'],
  ])('%s → %s', (text, mood) => {
    expect(musicMood(text).mood).toBe(mood);
  });
  it('writes the rule-based plan', () => {
    expect(ruleMusicPlan('复古胶片', 15)).toBe(
      [
        '## BGM 配乐选曲方案（自动匹配）',
        '整体情绪基调：vintage | 时长：15秒',
        '推荐曲风：爵士 / Swing / 胶片质感Lo-fi (80-100 BPM)',
        '推荐平台：Pixabay Music (免费CC0) / 剪映曲库 (内置) / Epidemic Sound (付费高质量)',
        '搜索关键词：vintage jazz, retro swing, nostalgic, old film',
        '提示：以上为自动规则匹配结果。配置 API Key 后可获得 LLM 深度分析的专业选曲方案。',
      ].join('\n'),
    );
  });
});
