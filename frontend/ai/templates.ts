// The content types' pipeline templates: phases, prompts and parameters.

import { getModel } from './models';
import type { ProviderId } from './providers';

export type PhaseParams = Readonly<Record<string, string | number | boolean>>;

export interface PipelinePhase {
  phase: string;
  label: string;
  primaryModel: string;
  fallbackModel?: string;
  tertiaryModel?: string;
  params?: PhaseParams;
  enabled: boolean;
}

export type TemplateKind = 'text' | 'image' | 'video';

export interface PipelineTemplate {
  slug: string;
  name: string;
  icon: string;
  description: string;
  kind: TemplateKind;
  phases: readonly PipelinePhase[];
  /** Informational: the registry keys the phases draw on, first use first. */
  models: readonly string[];
  /** Informational: the providers of those models. */
  providers: readonly ProviderId[];
}

function p(phase: string, label: string, models: string[], params?: PhaseParams): PipelinePhase {
  const [primaryModel, fallbackModel, tertiaryModel] = models;
  const record: PipelinePhase = { phase, label, primaryModel, enabled: true };
  if (fallbackModel) record.fallbackModel = fallbackModel;
  if (tertiaryModel) record.tertiaryModel = tertiaryModel;
  if (params) record.params = params;
  return record;
}

function template(
  slug: string,
  name: string,
  icon: string,
  description: string,
  kind: TemplateKind,
  phases: PipelinePhase[],
): PipelineTemplate {
  const models: string[] = [];
  for (const ph of phases) {
    for (const key of [ph.primaryModel, ph.fallbackModel, ph.tertiaryModel]) {
      if (key && !models.includes(key)) models.push(key);
    }
  }
  const providers: ProviderId[] = [];
  for (const key of models) {
    const provider = getModel(key)?.provider;
    if (provider && !providers.includes(provider)) providers.push(provider);
  }
  return { slug, name, icon, description, kind, phases, models, providers };
}

const DS = 'deepseek-v4-pro-tc';
const QW = 'qwen3.8-max';
const KIMI = 'kimi-k3';
const DB_PRO = 'doubao-seed-2.1-pro';
const VISION = ['hy-vision-2.0', DB_PRO, 'qwen-vl-max'];
const ENHANCE = ['qwen-image-edit', 'doubao-seededit-3.0-i2i'];
const VIDEO = ['kling-video-v3', 'hy-video-1.5', 'doubao-seedance-1.0-pro'];
const SPEECH = ['minimax-speech-2.8-hd', 'qwen-audio-3.0-tts-plus'];
const QW_DS = [QW, DS];
const QW_KIMI = [QW, KIMI];

const VISION_LABEL = '图片视觉安全复核（混元Vision检测违规内容）';

export const TEMPLATE_LIST: readonly PipelineTemplate[] = [
  template('xiaohongshu', '小红书图文', '📕', '爆款分析、口语化文案与配图，一键生成小红书笔记', 'text', [
    p('viral_analysis', '爆款意图分析', [DS, QW, DB_PRO], { temperature: 0.5 }),
    p('outline', '结构化大纲', [DS], { temperature: 0.6 }),
    p('draft', '初稿生成（高温创意）', QW_DS, { temperature: 0.88, top_p: 0.92, frequency_penalty: 0.3 }),
    p('anti_ai_rewrite', '反AI化重写（小红书口语化）', QW_KIMI, { temperature: 0.75, systemPrompt: 'xiaohongshu' }),
    p('image_generate', '配图生成（4张选最优）', ['qwen-image-max', 'doubao-seedream-5.0-pro'], {
      n: 4,
      size: '2048x2048',
      style: 'xhs_lifestyle',
    }),
    p('image_enhance', '图片质量增强（去AI伪影/细节锐化）', ENHANCE, { operation: 'refine', sharpen: true, deartifact: true }),
    p('visual_review', VISION_LABEL, VISION),
    p('compliance_check', '图文合规安全审查（含AIGC显式标识）', [DS], {
      checkType: 'ad_law,content_safety,copyright',
      aigcFlag: true,
    }),
    p('quality_review', '质量交叉评审', [DS], { temperature: 0.2 }),
    p('style_calibration', '风格校准（定稿润色）', QW_DS, { temperature: 0.65 }),
    p('platform_adapt', '小红书格式适配', QW_DS),
  ]),
  template('image', '图片生成', '🖼️', '视觉策略、双轨提示词与多模型出图，择优输出写实图片', 'image', [
    p('visual_strategy', '视觉策略分析', [DS], { temperature: 0.5 }),
    p('viral_analysis', '爆款视觉风格对标', [DS], { temperature: 0.6 }),
    p('anti_ai_rewrite', '真人摄影感策略改写（去AI味）', QW_KIMI, { temperature: 0.72, systemPrompt: 'photography' }),
    p('image_prompt', '双轨Prompt生成（正向+负向）', QW_DS, { temperature: 0.7 }),
    p('image_generate', '多模型并行出图（每模型4张）', ['qwen-image-max', 'doubao-seedream-5.0-pro', 'hy-image-v3'], {
      n: 4,
      size: '2048x2048',
    }),
    p('image_enhance', '图片质量增强（去AI伪影/超分/细节锐化）', ENHANCE, {
      operation: 'refine',
      sharpen: true,
      deartifact: true,
      upscale: true,
    }),
    p('image_select', '质量评审 + 择优输出', [DS]),
    p('visual_review', VISION_LABEL, VISION),
    p('compliance_check', '内容安全筛查', [DS], { checkType: 'copyright,nsfw,toxic' }),
  ]),
  template('ecommerce', '电商详情页', '🛒', '品类爆款分析、卖点文案与商品图，生成电商详情页素材', 'text', [
    p('viral_analysis', '品类爆款分析', [DS]),
    p('outline', '详情页结构大纲', [DS]),
    p('draft', '文案初稿生成', QW_DS, { temperature: 0.85 }),
    p('anti_ai_rewrite', '反AI化重写（电商口语化/英文国际化可用Kimi）', QW_KIMI, {
      temperature: 0.75,
      systemPrompt: 'ecommerce',
    }),
    p('image_generate', '商品主图生成', ['wan2.7-image-pro-aly', 'hy-image-v3', 'doubao-seedream-5.0-pro'], {
      style: 'product_white_bg',
      size: '800x800',
    }),
    p('image_generate', '详情图生成（场景图+卖点图）', ['qwen-image-max', 'doubao-seedream-5.0-pro'], {
      n: 6,
      style: 'ecommerce',
    }),
    p('image_enhance', '商品图像增强（去伪影/细节锐化/色彩校准）', ENHANCE, {
      operation: 'refine',
      sharpen: true,
      deartifact: true,
      colorCalibration: true,
    }),
    p('visual_review', '商品图视觉安全复核（混元Vision检测违规内容）', VISION),
    p('compliance_check', '广告法合规筛查（含AIGC显式标识）', [DS], { checkType: 'ad_law,false_claims', aigcFlag: true }),
    p('quality_review', '转化力评审', [DS]),
    p('style_calibration', '风格校准（卖点精准化）', QW_DS, { temperature: 0.65 }),
    p('platform_adapt', '平台格式裁剪', QW_DS),
  ]),
  template('shortVideo', '短视频', '🎬', '6镜头叙事脚本、视频生成、配音字幕与配乐', 'video', [
    p('viral_analysis', '创意风格对标分析', [DS], { temperature: 0.5 }),
    p('draft', '6镜头叙事脚本生成', QW_DS, { temperature: 0.88 }),
    p('anti_ai_rewrite', '叙事节奏反AI化重写（真人创作者视角）', QW_KIMI, { temperature: 0.78, systemPrompt: 'cinema' }),
    p('script_generate', '6镜头分镜视觉化', ['qwen-image-max', 'z-image-turbo'], { n: 6 }),
    p('video_generate', '6镜头视频生成', ['vd-video-q3-pro', 'kling-video-v3', 'doubao-seedance-1.0-pro'], {
      duration: 30,
      fps: 30,
      quality: '4k',
      realismType: 'portrait',
    }),
    p('image_select', '镜头质量评审 + 择优', [DS]),
    p('brand_voice_clone', '品牌配音克隆合成', SPEECH, { emotion: 'narrative' }),
    p('subtitle_generate', '中英双语字幕生成', [DS, QW, 'glm-5.2'], { language: 'bilingual', format: 'srt', style: 'cinema' }),
    p('bgm_generate', 'BGM配乐生成（真音乐生成 MiniMaxMusic 腾讯TokenHub）', ['minimax-music-v3.0', 'minimax-music-v2.6'], {
      mood: 'auto',
      duration: 30,
    }),
    p('compliance_check', '版权合规筛查（音乐/图像/字体）', [DS], { checkType: 'copyright,music,image,font' }),
    p('style_calibration', '叙事节奏微调', QW_DS, { temperature: 0.6 }),
    p('quality_review', '终版艺术感评审', [DS], { reviewType: 'realism' }),
    p('platform_adapt', '多平台格式输出', QW_DS),
  ]),
  template('smartEdit', '智能剪辑', '✂️', '素材理解、镜头排序、配音字幕与调色，桌面端本地合成成片', 'video', [
    p('edit_plan', '需求解析 + 剪辑脚本', [DS, QW, DB_PRO], { temperature: 0.7 }),
    p('anti_ai_rewrite', '剪辑脚本口语化（去AI味/真人语感）', QW_KIMI, { temperature: 0.75, systemPrompt: 'edit_script' }),
    p('clip_analysis', '素材理解 + 剪辑点识别', ['yt-vita-1.5', DB_PRO], { granularity: 'shot' }),
    p('shot_order', '镜头排序 + 卡点编排', [DS, QW], { temperature: 0.6 }),
    p('tts_generate', '配音合成', SPEECH, { style: 'narrative_edit', emotion: 'auto' }),
    p('subtitle_generate', '字幕生成', [KIMI, 'glm-5.2'], { language: 'bilingual', format: 'srt', style: 'edit' }),
    p('bgm_generate', 'BGM 配乐方案', QW_DS, { mood: 'auto', duration: 'auto' }),
    p('color_grading', '调色 + 滤镜策略', [DS, QW], { temperature: 0.5 }),
    p('local_compose', '本地 FFmpeg 合成成片', [QW], { engine: 'desktop-ffmpeg', deliverable: 'video+srt+cover' }),
    p('compliance_check', '合规终审 + AIGC 标识', [DS], { checkType: 'copyright,music,image,font', aigcFlag: true }),
  ]),
  template('enterpriseVideo', '企业宣传视频', '🏢', '品牌故事脚本、品牌画面、双语字幕与专业配音', 'video', [
    p('viral_analysis', '品牌传播对标分析', [DS]),
    p('outline', '品牌故事大纲', [DS]),
    p('draft', '脚本初稿（理念→使命感→成就→愿景）', QW_DS, { temperature: 0.8 }),
    p('anti_ai_rewrite', '真人化重写（去官方腔）', QW_KIMI, { temperature: 0.72, systemPrompt: 'enterprise' }),
    p('video_generate', '品牌画面生成', VIDEO, {
      duration: 30,
      fps: 30,
      quality: '1080p',
      style: 'cinematic',
      realismType: 'enterprise',
    }),
    p('compliance_check', '合规筛查（企业数据/荣誉/认证）', [DS], { checkType: 'corporate_data,copyright' }),
    p('subtitle_generate', '中英双语字幕生成', [DS, QW], { language: 'bilingual', format: 'srt', style: 'corporate' }),
    p('tts_generate', '品牌专业配音 (MiniMax)', SPEECH, { style: 'professional_warm', emotion: 'authoritative' }),
    p('quality_review', '品牌调性评审', [DS], { reviewType: 'realism' }),
    p('style_calibration', '风格校准（品牌语感统一）', QW_DS, { temperature: 0.65 }),
    p('platform_adapt', '多平台版本输出（官网/视频号/LinkedIn）', QW_DS),
  ]),
  template('productVideo', '产品宣传视频', '📦', '8镜头带货脚本、关键帧、图生视频与形态修复', 'video', [
    p('viral_analysis', '带货爆款对标分析', [DS]),
    p('outline', '8镜头分镜大纲', [DS]),
    p('draft', '脚本初稿（钩子→展示→对比→情感→特写→CTA）', QW_DS, { temperature: 0.85 }),
    p('anti_ai_rewrite', '带货口语化重写', QW_KIMI, { temperature: 0.78, systemPrompt: 'product' }),
    p('image_generate', '产品关键帧生成', ['wan2.7-image-pro-aly', 'qwen-image-max'], { n: 8, style: 'product_keyframe' }),
    p('image_select', '关键帧择优', [DS]),
    p('video_generate', '图生视频（8镜头生成）', VIDEO, { duration: 30, fps: 30, quality: '1080p', realismType: 'product' }),
    p('video_edit', '视频产品形态修复（形态一致性/异常物清理）', ['happyhorse-1.0-video-edit', 'doubao-seededit-3.0-i2i'], {
      operation: 'repair',
      detect: 'morph_artifacts+object_ghosts',
    }),
    p('compliance_check', '帧间一致性检查（产品形态/颜色/材质）', [DS]),
    p('subtitle_generate', '中英双语字幕生成', [DS, QW], { language: 'bilingual', format: 'srt', style: 'product_sales' }),
    p('tts_generate', '带货配音合成 (MiniMax)', SPEECH, { style: 'energetic_sales', emotion: 'persuasive' }),
    p('quality_review', '转化力评审', [DS], { reviewType: 'realism' }),
    p('style_calibration', '风格校准（带货感精准化）', QW_DS, { temperature: 0.65 }),
    p('platform_adapt', '平台格式适配', QW_DS),
    p('compliance_check', '广告法终审', [DS], { checkType: 'ad_law,false_claims,copyright' }),
  ]),
  template('storeTour', '探店视频', '🍜', '真人探店脚本、环境画面、双语字幕与第一视角配音', 'video', [
    p('viral_analysis', '探店爆款对标分析', [DS], { temperature: 0.6 }),
    p('draft', '探店脚本初稿（环境→招牌→体验→价格→建议）', QW_DS, { temperature: 0.88 }),
    p('anti_ai_rewrite', '真人探店口语化（有好有坏才可信）', QW_KIMI, { temperature: 0.82, systemPrompt: 'review' }),
    p('video_generate', '探店环境画面生成', VIDEO, { fps: 30, quality: '1080p', style: 'realistic_vlog', realismType: 'scene' }),
    p('compliance_check', '帧间检查+广告标识别', [DS]),
    p('subtitle_generate', '中英双语字幕生成', [DS, QW], { language: 'bilingual', format: 'srt', style: 'vlog' }),
    p('tts_generate', '第一视角自然配音 (MiniMax)', SPEECH, { style: 'casual_vlog', emotion: 'lively' }),
    p('quality_review', '真实感评审', [DS], { reviewType: 'realism' }),
    p('style_calibration', '风格校准（探店韵味）', QW_DS, { temperature: 0.65 }),
    p('platform_adapt', '平台适配（抖音/小红书/大众点评）', QW_DS),
  ]),
  template('personMv', '真人MV视频', '🎤', 'MV创意脚本、关键帧串联成片、歌词字幕与人声混音', 'video', [
    p('viral_analysis', '流行趋势分析', [DS]),
    p('draft', 'MV创意脚本（前奏→主歌→副歌→间奏→尾奏）', QW_DS, { temperature: 0.9 }),
    p('anti_ai_rewrite', '艺术表达润色', QW_KIMI, { temperature: 0.78, systemPrompt: 'creative' }),
    p('image_generate', '关键帧视觉生成', ['qwen-image-max', 'z-image-turbo'], { n: 12, style: 'cinematic_music_video' }),
    p('video_generate', '图生视频（关键帧串联）', VIDEO, {
      duration: 60,
      fps: 30,
      quality: '1080p',
      style: 'music_video',
      realismType: 'mv',
    }),
    p('video_edit', '视频镜头瑕疵修复（人物一致性/画面异常物清理）', ['happyhorse-1.0-video-edit', 'doubao-seededit-3.0-i2i'], {
      operation: 'repair',
      detect: 'morph_artifacts+object_ghosts+face_consistency',
    }),
    p('compliance_check', '人物一致性检查', [DS]),
    p('subtitle_generate', '中英双语字幕 + 歌词同步', [DS, QW], {
      language: 'bilingual',
      format: 'srt',
      style: 'music_video',
      lyricTiming: true,
    }),
    p('tts_generate', '人声+伴奏混音 (MiniMax)', SPEECH, { style: 'sung', emotion: 'expressive' }),
    p('quality_review', '艺术感评审', [DS], { reviewType: 'realism' }),
    p('style_calibration', '风格校准（MV艺术表达优化）', QW_DS, { temperature: 0.65 }),
    p('compliance_check', '版权合规终审（音乐/肖像/字体）', [DS], { checkType: 'copyright,portrait_right' }),
    p('platform_adapt', '全平台格式输出', QW_DS),
  ]),
  template('cartoonVideo', '萌宠卡通短视频', '🐱', '萌系创意脚本、卡通素材、动画视频与萌趣配音', 'video', [
    p('viral_analysis', '萌宠/卡通爆款对标分析', [DS]),
    p('draft', '创意脚本生成', QW_DS, { temperature: 0.92 }),
    p('anti_ai_rewrite', '可爱风润色', QW_KIMI, { temperature: 0.8, systemPrompt: 'cute' }),
    p('image_generate', '卡通素材生成（角色/场景/道具）', ['qwen-image-max', 'z-image-turbo'], { n: 6, style: 'cute_cartoon' }),
    p('video_generate', '动画视频生成', VIDEO, { duration: 15, fps: 30, quality: '1080p', style: 'animation' }),
    p('subtitle_generate', '中英双语字幕生成', [DS, QW], { language: 'bilingual', format: 'srt', style: 'cartoon' }),
    p('tts_generate', '萌趣配音+音效', ['qwen-audio-3.0-tts-plus', 'minimax-speech-2.8-hd'], { style: 'cute_energetic' }),
    p('compliance_check', '内容安全（儿童适配/无虐待）', [DS], { checkType: 'child_safety,animal_cruelty' }),
    p('style_calibration', '风格校准（萌系表达优化）', QW_DS, { temperature: 0.65 }),
    p('quality_review', '趣味性评审', [DS]),
  ]),
  template('digitalHuman', '数字人', '🧑‍💼', '口播脚本、情绪标记与数字人出镜合成', 'video', [
    p('viral_analysis', '口播爆款对标分析', [DS]),
    p('draft', '口播脚本生成', QW_DS, { temperature: 0.85 }),
    p('anti_ai_rewrite', '自然口语化重写（说话而非朗读）', QW_KIMI, { temperature: 0.78, systemPrompt: 'talk' }),
    p('compliance_check', '情绪标记注入（[微笑][严肃][惊喜][思考]）', [DS], { task: 'emotion_tagging' }),
    p('digital_human', '数字人出镜合成（眨眼2-4s/头部微动3-8°）', ['yt-video-humanactor', 'kling-video-v3'], {
      blinkRandom: true,
      headMovement: true,
      realismType: 'digital-human',
    }),
    p('subtitle_generate', '中英双语字幕生成', [DS, QW], { language: 'bilingual', format: 'srt', style: 'talk_show' }),
    p('tts_generate', '自然配音合成 (MiniMax)', SPEECH, {
      speedVariation: 0.05,
      pitchVariation: 0.03,
      emotion: 'natural',
      subtitleSync: true,
    }),
    p('compliance_check', '合规筛查（肖像/政治/辟谣，含AIGC显式标识）', [DS], {
      checkType: 'portrait,content_safety,rumor',
      aigcFlag: true,
    }),
    p('style_calibration', '风格校准（口播自然度优化）', QW_DS, { temperature: 0.65 }),
    p('quality_review', '拟真度评审（口型/表情/恐怖谷）', [DS], { reviewType: 'realism' }),
    p('platform_adapt', '平台标注+格式适配（AI标识/时长/分辨率）', QW_DS),
  ]),
];

export const TEMPLATES: Readonly<Record<string, PipelineTemplate>> = Object.fromEntries(
  TEMPLATE_LIST.map((t) => [t.slug, t]),
);

export function getTemplate(slug: string): PipelineTemplate | undefined {
  return Object.prototype.hasOwnProperty.call(TEMPLATES, slug) ? TEMPLATES[slug] : undefined;
}
