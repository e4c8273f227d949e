// The request texts a run sends: text, image and video prompts per content type,
// with the viral-gene additions and the type's own requirements.
import { videoRealism } from '@/ai/prompts';
import { getTemplate } from '@/ai/templates';
import {
  BANNER_STYLE_OPTIONS,
  DEFAULT_VOICE,
  OVERLAY_OPTIONS,
  contentType,
  templateFor,
  voiceOption,
  type FactoryValues,
} from './contentTypes';
import type { ViralGene } from './viral';

function str(values: FactoryValues, key: string, fallback = ''): string {
  const v = values[key];
  return typeof v === 'string' && v.trim() !== '' ? v : fallback;
}

function num(values: FactoryValues, key: string, fallback: number): number {
  const v = values[key];
  return typeof v === 'number' && Number.isFinite(v) ? v : fallback;
}

/** The voice-over as a request text names it; empty for no voice-over. */
export function voiceName(voiceover: unknown): string {
  if (voiceover === 'none') return '';
  return (voiceOption(voiceover) ?? voiceOption(DEFAULT_VOICE))!.promptLabel;
}

const SUBTITLE_NAMES: Record<string, string> = {
  none: '无字幕',
  chinese: '中文字幕',
  english: '英文字幕',
  bilingual: '中英双语字幕',
};

function subtitleName(values: FactoryValues): string {
  return SUBTITLE_NAMES[str(values, 'subtitle', 'chinese')] ?? SUBTITLE_NAMES.chinese;
}

/** "【本功能专属需求】" with one line per filled extra field; empty when none is filled. */
export function extraRequirements(category: string, values: FactoryValues): string {
  const lines: string[] = [];
  for (const f of contentType(category)?.extraFields ?? []) {
    if (f.name === 'negativePrompt') continue;
    const v = values[f.name];
    const text = Array.isArray(v)
      ? v.filter((x) => typeof x === 'string' && x.trim() !== '').join('、')
      : typeof v === 'string' || typeof v === 'number'
        ? String(v).trim()
        : '';
    if (text) lines.push(`【${f.promptLabel}】${text}`);
  }
  return lines.length ? `\n\n【本功能专属需求】\n${lines.join('\n')}` : '';
}

function viralTextBlock(viral: ViralGene | null | undefined): string {
  if (!viral) return '';
  const lines = [`【爆款基因注入】本主题爆款评分：${viral.score}/40（${viral.rating}）`, ...viral.tips];
  if (viral.keywords.length) lines.push(`关键词：${viral.keywords.slice(0, 8).join('、')}`);
  lines.push('请在生成时主动借鉴以上爆款基因，强化hook、情绪、节奏。');
  return `\n\n${lines.join('\n')}`;
}

function baseTextPrompt(category: string, v: FactoryValues): string {
  const desc = str(v, 'description');
  const style = str(v, 'style');
  const duration = num(v, 'duration', 30);
  const voice = voiceName(v.voiceover) || '无配音';
  switch (category) {
    case 'xiaohongshu':
      return (
        `你是小红书爆款笔记文案专家。请围绕"${desc}"写一篇${num(v, 'wordCount', 300)}字左右的小红书笔记。\n` +
        '要求：多用emoji，语气活泼；标题要有强钩子；每段不超过三行；结尾附上#话题标签。\n' +
        `风格：${style || '种草分享'}`
      );
    case 'ecommerce-detail': {
      const product = str(v, 'productName', desc);
      const group = str(v, 'targetGroup', '目标人群');
      let text =
        `请为"${product}"撰写一份约${num(v, 'wordCount', 800)}字的完整电商详情页文案，包含七个部分：\n` +
        '1. 主标题（15字以内）\n2. 副标题（30字以内）\n3. 3-5个核心卖点（每个配一个图标符号）\n' +
        '4. 详细描述\n5. 规格参数\n6. 购买提示\n' +
        `7. 针对${group}的说服文案与价格锚点\n` +
        `风格：${style || '专业电商'}`;
      if (str(v, 'requirements')) text += `\n额外要求：${str(v, 'requirements')}`;
      return text;
    }
    case 'short-video':
      return (
        `请为"${desc}"写一个${duration}秒的短视频脚本：\n` +
        `开头钩子（0-3秒）；内容主体（3秒-${Math.max(3, duration - 5)}秒）；结尾行动号召（最后5秒）。\n` +
        `配音：${voice}；字幕：${subtitleName(v)}。\n` +
        '请输出完整的旁白台词和每个画面的描述。'
      );
    case 'store-tour-video':
      return (
        `请以第一人称写一个${duration}秒的探店视频脚本，店铺：${str(v, 'storeName', desc)}。\n` +
        `真实评价，好的和不足的都要说；配音：${voice}。\n` +
        (desc ? `探店要点：${desc}` : '')
      ).trim();
    case 'smart-edit':
      return (
        `请为以下素材制定剪辑方案：${desc}\n` +
        `目标时长：${duration}秒；镜头结构：钩子→主体→高潮→行动号召；先理解每段素材的内容。\n` +
        `节奏风格：${str(v, 'beatStyle', '强节奏卡点')}；配音：${voice}；字幕：${subtitleName(v)}。\n` +
        '请给出配乐情绪与调色风格建议。'
      );
    default:
      return desc || '请生成内容';
  }
}

export function buildTextPrompt(category: string, values: FactoryValues, viral?: ViralGene | null): string {
  let text = baseTextPrompt(category, values);
  // Extra requirements reach every type's text, not only the detail page's.
  if (category !== 'ecommerce-detail' && str(values, 'requirements')) text += `\n额外要求：${str(values, 'requirements')}`;
  return text + viralTextBlock(viral) + extraRequirements(category, values);
}

const QUALITY_WORDS: Record<string, string> = { ultra: '超高质量商用级', high: '高质量精细' };

function baseImagePrompt(category: string, v: FactoryValues): string {
  const desc = str(v, 'description');
  switch (category) {
    case 'xiaohongshu':
      return `小红书风格配图：${desc}，清新好看的社交媒体插图，风格：${str(v, 'style', '生活美学')}，高清`;
    case 'image-generation':
      return (
        `${desc}，风格：${str(v, 'style', '高质量写实')}，构图：${str(v, 'composition', '自由构图')}，` +
        `光影：${str(v, 'lighting', '自然光')}，${QUALITY_WORDS[str(v, 'imageQuality')] ?? '标准质量'}，` +
        '细节精致，专业摄影，可商用'
      );
    case 'ecommerce-detail':
      return `${str(v, 'productName', desc)}产品图，白底或场景图，专业产品摄影，风格：${str(v, 'style', '简约商务')}`;
    default:
      return `${desc}，高质量，精美`;
  }
}

export function buildImagePrompt(category: string, values: FactoryValues, viral?: ViralGene | null): string {
  let text = baseImagePrompt(category, values);
  if (viral) text += `，融入爆款视觉元素：${viral.keywords.slice(0, 5).join('、') || '高辨识度'}`;
  return text + extraRequirements(category, values);
}

function baseVideoPrompt(category: string, v: FactoryValues): string {
  const desc = str(v, 'description');
  const style = str(v, 'style');
  const duration = num(v, 'duration', 30);
  const voice = voiceName(v.voiceover);
  switch (category) {
    case 'enterprise-video':
      return (
        `企业宣传片：${str(v, 'companyName', desc)}。${desc}。电影级真实场景，非摆拍，` +
        `风格：${str(v, 'companyStyle', style || '大气恢弘')}，配音：${voice || '无配音'}（默认专业男声），时长${duration}秒`
      );
    case 'product-video':
      return (
        `产品宣传视频：${str(v, 'productName', desc)}。${desc}。真人实拍开箱质感，非3D渲染，` +
        `风格：${style || '科技感'}，配音：${voice || '无配音'}，时长${duration}秒`
      );
    case 'person-mv-video':
      return (
        `真人MV：歌曲《${str(v, 'songName', desc)}》，歌曲风格：${str(v, 'songStyle', '流行')}，` +
        `演唱者：${str(v, 'singer', '未知')}，MV类型：${str(v, 'mvType', '故事叙事型')}，主题：${desc}。` +
        `画面与歌词同步，自然光手机实拍质感，无美颜滤镜，拍摄场景：${str(v, 'sceneSuggestion', '由AI推荐')}，时长${duration}秒`
      );
    case 'cartoon-video':
      return (
        `萌宠卡通短视频：角色${str(v, 'petSetting', desc)}。${desc}。动画风格：${str(v, 'animationStyle', '2D卡通渲染')}，` +
        `目标受众：${str(v, 'targetAudience', '全年龄')}，配音：${voice || '无配音'}（默认真人女声），时长${duration}秒`
      );
    case 'short-video':
      return (
        `短视频：${desc}。镜头节奏：${str(v, 'shotRhythm', '快剪电影级')}，配音：${voice || '无配音'}，` +
        `字幕：${subtitleName(v)}，时长${duration}秒。真人拍摄质感，断句随机、口语化、有情绪起伏`
      );
    case 'store-tour-video':
      return (
        `探店视频：${str(v, 'storeName', desc)}。${desc}。风格：${str(v, 'storeTourStyle', '真诚种草')}，` +
        `第一人称Vlog，保留真实环境音，真实评价有好有坏，时长${duration}秒`
      );
    case 'digital-human': {
      const gender = v.humanGender === 'male' ? '男' : '女';
      const script = str(v, 'speechScript', desc || '由AI根据主题生成');
      return (
        `数字人口播视频：形象${str(v, 'humanLook', '真人写实')}，性别${gender}，年龄感${str(v, 'humanAge', '青年')}，` +
        `着装${str(v, 'humanOutfit', '商务')}。口播文案：${script}。口型与语音同步率不低于95%，` +
        `目标平台：${str(v, 'targetPlatform', 'douyin')}`
      );
    }
    case 'smart-edit':
      return (
        `智能剪辑成片：${desc}。时长${duration}秒，卡点风格：${str(v, 'beatStyle', '强节奏卡点')}，` +
        `目标平台：${str(v, 'editPlatform', 'douyin')}。精准理解素材内容，剪辑点卡在音乐节拍上，中英双语字幕，统一调色`
      );
    default:
      return desc || '短视频';
  }
}

export function buildVideoPrompt(category: string, values: FactoryValues, viral?: ViralGene | null): string {
  let text = baseVideoPrompt(category, values);
  if (viral && viral.tips.length) text += `，强化爆款节奏：${viral.tips.slice(0, 2).join('；')}`;
  return text + extraRequirements(category, values);
}

/** The request text a pipeline runs on: by the kind of the content type. */
export function pipelinePrompt(category: string, values: FactoryValues, viral?: ViralGene | null): string {
  const kind = contentType(category)?.type;
  if (kind === 'image') return buildImagePrompt(category, values, viral);
  if (kind === 'video') return buildVideoPrompt(category, values, viral);
  return buildTextPrompt(category, values, viral);
}

const SUBTITLE_WORDING: Record<string, string> = {
  chinese: '添加中文字幕，白色文字带半透明黑底，底部居中',
  english: '添加英文字幕，白色文字带半透明黑底，底部居中',
  bilingual: '添加中英文双语字幕，中文在上英文在下，白色文字带半透明黑底',
};

const MUSIC_WORDING: Record<string, string> = {
  happy: '添加欢快背景音乐',
  relaxing: '添加舒缓背景音乐',
  dynamic: '添加动感背景音乐',
  sad: '添加悲伤背景音乐',
  suspense: '添加悬疑背景音乐',
  tech: '添加科技感背景音乐',
  classical: '添加古典背景音乐',
  business: '添加商务背景音乐',
  cheerful: '添加清新欢快背景音乐',
  lyrical: '添加抒情背景音乐',
};

/** realismType of the template's video or digital-human phase, if it has one. */
export function templateRealismType(category: string): string {
  const phase = getTemplate(templateFor(category))?.phases.find(
    (p) => p.enabled && (p.phase === 'video_generate' || p.phase === 'digital_human'),
  );
  const type = phase?.params?.realismType;
  return typeof type === 'string' ? type : '';
}

/** The direct video request: the prompt plus realism, subtitle, voice, music and overlay wording. */
export function directVideoPrompt(category: string, values: FactoryValues, prompt: string): string {
  const parts = [prompt];
  const realism = templateRealismType(category);
  if (realism) parts.push(`画面质感要求：${videoRealism(realism)}`);
  const subtitle = SUBTITLE_WORDING[str(values, 'subtitle', 'chinese')];
  if (subtitle) parts.push(subtitle);
  if (values.voiceover !== 'none') {
    const voice = voiceOption(values.voiceover) ?? voiceOption(DEFAULT_VOICE)!;
    parts.push(`使用${voice.promptLabel}${voice.dialect ? '方言' : ''}配音`);
  }
  const music = MUSIC_WORDING[str(values, 'bgm')];
  if (music) parts.push(music);
  const overlays = (Array.isArray(values.overlayBanners) ? values.overlayBanners : [])
    .map((b) => OVERLAY_OPTIONS.find((o) => o.value === b)?.wording ?? '')
    .filter(Boolean);
  if (overlays.length) parts.push(`视频叠加元素：${overlays.join('；')}`);
  const style = BANNER_STYLE_OPTIONS.find((o) => o.value === values.bannerStyle);
  if (style && style.look) parts.push(`叠加元素视觉风格：${style.label}：${style.look}`);
  return parts.join('。');
}
