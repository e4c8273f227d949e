// The pipeline runner: a template's phases in order, each with its model, retries and output.

import { throwIfStopped } from './stop';
import { ApiError } from '@/lib/fetchApi';
import { screenContent } from './contentScreen';
import { getAdditionalFallbacks, getModel, type ModelRecord } from './models';
import {
  NOT_SIGNED_IN,
  ProviderKeyStore,
  createPlatformCalls,
  hasKey,
  type ChatMessage,
  type PlatformCalls,
  type ProviderKeys,
} from './platform';
import {
  ENHANCE_OTHER,
  ENHANCE_REFINE,
  IMAGE_STYLE_WORDING,
  REWRITE_REQUEST,
  SYSTEM,
  personaFor,
  ruleMusicPlan,
  videoRealism,
} from './prompts';
import { PROVIDERS, type ProviderId } from './providers';
import { getTemplate, type PipelinePhase, type PipelineTemplate } from './templates';
import {
  extractImageUrls,
  extractNarration,
  extractPictureText,
  extractVideoPromptBase,
} from './textExtract';

export interface TaskRecord {
  phase: string;
  label: string;
  success: boolean;
  modelName: string;
  provider: string;
  duration: number;
  outputPreview: string;
  output: string;
  error: string;
}

export interface PipelineResult {
  success: boolean;
  data: {
    totalDuration: number;
    successCount: number;
    totalCount: number;
    finalOutput: string;
    tasks: TaskRecord[];
    message?: string;
  };
}

export interface VideoOptions {
  duration?: number;
  size?: string;
  images?: string[];
  imageUrl?: string;
  text?: string;
  voice?: string;
}

export interface VideoJob {
  provider: ProviderId;
  modelId: string;
  apiKey: string;
  prompt: string;
  options: VideoOptions;
  fromDigitalHuman: boolean;
}

export interface SpeechRequest {
  provider: ProviderId;
  modelId: string;
  apiKey: string;
  text: string;
  /** tts_generate: the phase's voice style; brand_voice_clone: the voice id. */
  phase: 'tts_generate' | 'brand_voice_clone';
  params: Readonly<Record<string, unknown>>;
}

/** Direct provider work (video, speech, music, enhancement, subtitles) and the image mark. */
export interface MediaCalls {
  video(job: Omit<VideoJob, 'fromDigitalHuman'>, keys: ProviderKeys): Promise<string>;
  /** An audio address, or null when the provider gave none (the phase then keeps text). */
  speech(request: SpeechRequest): Promise<string | null>;
  music(request: { provider: ProviderId; modelId: string; apiKey: string; prompt: string }): Promise<string | null>;
  enhance(request: { provider: ProviderId; modelId: string; apiKey: string; image: string; prompt: string }): Promise<string | null>;
  subtitles(request: { provider: ProviderId; modelId: string; apiKey: string; messages: ChatMessage[] }): Promise<string>;
  markImage(url: string): Promise<{ url: string; marked: boolean }>;
}

/** Used until the provider media calls are wired in: text-only forms, unmarked images. */
export const TEXT_ONLY_MEDIA: MediaCalls = {
  async video() {
    throw new Error('视频生成服务暂未接入');
  },
  async speech() {
    return null;
  },
  async music() {
    return null;
  },
  async enhance() {
    return null;
  },
  async subtitles() {
    throw new Error('字幕服务暂未接入');
  },
  async markImage(url) {
    return { url, marked: false };
  },
};

/** Hears of each phase as it starts: its place (1-based), the number of phases, its label. */
export type PhaseListener = (index: number, total: number, label: string) => void;

export interface EngineOptions {
  platform?: PlatformCalls;
  media?: MediaCalls;
  /** Milliseconds clock for durations and the key cache. */
  now?: () => number;
  keyTtlMs?: number;
}

interface PhaseContext {
  phase: PipelinePhase;
  params: Readonly<Record<string, unknown>>;
  model: ModelRecord;
  apiKey: string;
  keys: ProviderKeys;
  working: string;
  request: string;
  presenterImage?: string;
  slug: string;
}

interface PhaseOutcome {
  data?: string;
  retakenVideo?: { url: string; marker: string };
}

const VIDEO_TEMPLATES = new Set([
  'shortVideo',
  'smartEdit',
  'enterpriseVideo',
  'productVideo',
  'storeTour',
  'personMv',
  'cartoonVideo',
  'digitalHuman',
]);

export const AIGC_TEXT_TAG = '【LumoraAI生成】';
const REVIEW_FAILED = /未通过|不通过|不合格|验收失败|存在致命|建议重新生成|需重新/;
const MAX_RETAKES = 2;

function errorText(err: unknown): string {
  if (err instanceof Error && err.message) return err.message;
  return typeof err === 'string' && err ? err : '未知错误';
}

function num(value: unknown, fallback: number): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : fallback;
}

function str(value: unknown, fallback: string): string {
  return typeof value === 'string' && value !== '' ? value : fallback;
}

function firstHttpUrl(text: string): string | undefined {
  return extractImageUrls(text)[0];
}

/**
 * The generation engine of the content factory. One engine lives as long as the
 * page: it keeps the provider keys (in memory only) and the last video job that
 * realism retakes regenerate, across runs.
 */
export class PipelineEngine {
  private readonly platform: PlatformCalls;
  private readonly media: MediaCalls;
  private readonly now: () => number;
  readonly keyStore: ProviderKeyStore;
  lastVideoJob: VideoJob | null = null;

  constructor(options: EngineOptions = {}) {
    this.platform = options.platform ?? createPlatformCalls();
    this.media = options.media ?? TEXT_ONLY_MEDIA;
    this.now = options.now ?? Date.now;
    this.keyStore = new ProviderKeyStore(() => this.platform.providerKeys(), options.keyTtlMs ?? 300000, this.now);
  }

  /**
   * Runs a template's phases in order. `onPhase` hears of each phase as it starts
   * (1-based); a stopped run (see ./stop) ends with RunStopped before its next phase.
   */
  async runPipeline(slug: string, requestText: string, presenterImage?: string, onPhase?: PhaseListener): Promise<PipelineResult> {
    const started = this.now();
    const template = getTemplate(slug);
    if (!template) {
      return {
        success: false,
        data: { totalDuration: 0, successCount: 0, totalCount: 0, finalOutput: '', tasks: [], message: `未知类目: ${slug}` },
      };
    }
    const keys = await this.keyStore.get();
    const tasks: TaskRecord[] = [];
    let working = requestText;
    const enabled = template.phases.filter((p) => p.enabled);
    throwIfStopped();

    for (const phase of enabled) {
      throwIfStopped();
      onPhase?.(tasks.length + 1, enabled.length, phase.label);
      const phaseStart = this.now();
      const task = (success: boolean, modelName: string, provider: string, output: string, error: string): void => {
        tasks.push({
          phase: phase.phase,
          label: phase.label,
          success,
          modelName,
          provider,
          duration: this.now() - phaseStart,
          outputPreview: output.slice(0, 120),
          output,
          error,
        });
      };
      const primary = getModel(phase.primaryModel);
      if (!primary) {
        task(false, 'unknown', '-', '', `未知模型: ${phase.primaryModel}`);
        continue;
      }
      const ctxFor = (model: ModelRecord): PhaseContext => ({
        phase,
        params: phase.params ?? {},
        model,
        apiKey: keys[model.provider],
        keys,
        working,
        request: requestText,
        presenterImage,
        slug,
      });

      let served: { model: ModelRecord; outcome: PhaseOutcome; degraded: boolean } | null = null;
      let failure = '';
      if (!hasKey(keys, primary.provider)) {
        served = await this.tryAlternatives(phase, primary, ctxFor, false);
        if (!served) failure = `缺少 ${PROVIDERS[primary.provider].label} API Key，请在设置中配置`;
      } else {
        try {
          const outcome = await this.runHandler(ctxFor(primary));
          if (outcome) served = { model: primary, outcome, degraded: false };
          else failure = '模型未返回结果';
        } catch (err) {
          failure = errorText(err);
        }
        if (!served) {
          served = await this.tryAlternatives(phase, primary, ctxFor, true);
        }
      }

      if (!served) {
        task(false, primary.displayName, PROVIDERS[primary.provider].label, '', failure);
        continue;
      }
      const { model, outcome, degraded } = served;
      if (outcome.data) working = outcome.data;
      if (outcome.retakenVideo) {
        const { url, marker } = outcome.retakenVideo;
        working = working.replace(/(?:【生成视频】|【数字人视频】)\S*/, () => marker + url);
      }
      const name = (degraded ? '[降级] ' : '') + model.displayName;
      task(true, name, PROVIDERS[model.provider].label, outcome.data ?? '', '');
      throwIfStopped();
    }

    const hits = screenContent(working);
    if (hits.length) {
      const joined = hits.join('、');
      tasks.push({
        phase: 'final_safety',
        label: '最终安全校验',
        success: false,
        modelName: 'local-scan',
        provider: '本地规则',
        duration: 0,
        outputPreview: '',
        output: '',
        error: `最终输出命中违禁内容（${joined}），已拦截`,
      });
      return {
        success: false,
        data: {
          totalDuration: this.now() - started,
          successCount: tasks.filter((t) => t.success).length,
          totalCount: tasks.length,
          finalOutput: '',
          tasks,
          message: `生成内容未通过安全校验（命中：${joined}），已拦截展示`,
        },
      };
    }

    working = withTextMark(template, working);
    const successCount = tasks.filter((t) => t.success).length;
    return {
      success: successCount > 0,
      data: {
        totalDuration: this.now() - started,
        successCount,
        totalCount: tasks.length,
        finalOutput: working,
        tasks,
      },
    };
  }

  private async tryAlternatives(
    phase: PipelinePhase,
    primary: ModelRecord,
    ctxFor: (m: ModelRecord) => PhaseContext,
    degraded: boolean,
  ): Promise<{ model: ModelRecord; outcome: PhaseOutcome; degraded: boolean } | null> {
    const seen = new Set<string>([primary.registryKey]);
    const order = [phase.fallbackModel, phase.tertiaryModel, ...getAdditionalFallbacks(primary.registryKey)];
    for (const key of order) {
      if (!key || seen.has(key)) continue;
      seen.add(key);
      const model = getModel(key);
      if (!model) continue;
      const ctx = ctxFor(model);
      if (!ctx.apiKey) continue;
      try {
        const outcome = await this.runHandler(ctx);
        if (outcome) return { model, outcome, degraded };
      } catch {
        // An alternative that fails is passed over; the next one is tried.
      }
    }
    return null;
  }

  private chat(ctx: PhaseContext, system: string, user: string): Promise<string> {
    return this.platform
      .chat(
        [
          { role: 'system', content: system },
          { role: 'user', content: user },
        ],
        ctx.model.provider,
      )
      .then((r) => r.message);
  }

  private async runHandler(ctx: PhaseContext): Promise<PhaseOutcome | null> {
    const w = ctx.working;
    const p = ctx.params;
    switch (ctx.phase.phase) {
      case 'viral_analysis': {
        const reply = await this.chat(
          ctx,
          SYSTEM.viral,
          `请分析以下主题的爆款潜力，输出情绪切入点、目标人群画像、核心信息差、推荐标题方向：\n\n${w}`,
        );
        return { data: `【爆款分析】\n${reply}\n\n【用户原始需求】\n${ctx.request}` };
      }
      case 'outline':
        return {
          data: await this.chat(ctx, SYSTEM.outline, `请根据以下分析写出详细大纲（标题、开头钩子、正文段落、结尾行动号召）：\n\n${w}`),
        };
      case 'draft':
        return { data: await this.chat(ctx, SYSTEM.draft, w) };
      case 'anti_ai_rewrite':
        return { data: await this.chat(ctx, personaFor(p.systemPrompt), REWRITE_REQUEST + w) };
      case 'visual_strategy':
        return { data: await this.chat(ctx, SYSTEM.visualStrategy, w) };
      case 'image_prompt':
        return { data: await this.chat(ctx, SYSTEM.imagePrompt, w) };
      case 'script_generate':
        return { data: await this.chat(ctx, SYSTEM.script, w) };
      case 'edit_plan': {
        const reply = await this.chat(ctx, SYSTEM.editPlan, `素材清单：${ctx.request}\n剪辑需求：${w}`);
        return { data: `【剪辑脚本】\n${reply}\n\n【素材清单】\n${ctx.request}` };
      }
      case 'clip_analysis':
        return { data: `【素材理解与剪辑点】\n${await this.chat(ctx, SYSTEM.clipAnalysis, w)}` };
      case 'shot_order':
        return { data: `【镜头排序与卡点编排】\n${await this.chat(ctx, SYSTEM.shotOrder, w)}` };
      case 'color_grading':
        return { data: `【调色与滤镜策略】\n${await this.chat(ctx, SYSTEM.colorGrading, w)}` };
      case 'local_compose':
        try {
          const reply = await this.chat(ctx, SYSTEM.localCompose, w);
          return {
            data: `【本地FFmpeg合成指令】\n${reply}\n\n⚠️ 请在LumoraAI桌面端执行 FFmpeg 合成（本地执行，不上传素材）`,
          };
        } catch {
          return {
            data: `${w}\n\n【本地FFmpeg合成】请在LumoraAI桌面端执行合成（AI已完成脚本/剪辑点/卡点/调色，桌面FFmpeg合成成片）`,
          };
        }
      case 'compliance_check':
        return this.compliance(ctx);
      case 'visual_review':
        return this.visualReview(ctx);
      case 'quality_review':
        return this.qualityReview(ctx);
      case 'style_calibration':
        return {
          data: await this.chat(ctx, SYSTEM.style, `质量评审意见：\n${w}\n\n请根据以上评审意见，输出风格校准后的最终定稿。`),
        };
      case 'platform_adapt':
        return {
          data: await this.chat(ctx, SYSTEM.platform, `目标平台：${str(p.platform, 'xiaohongshu')}\n\n${w}`),
        };
      case 'image_generate':
        return this.imageGenerate(ctx);
      case 'image_enhance':
        return this.imageEnhance(ctx);
      case 'image_select':
        return this.imageSelect(ctx);
      case 'video_generate':
      case 'digital_human':
        return this.videoPhase(ctx);
      case 'tts_generate':
      case 'brand_voice_clone':
        return this.speechPhase(ctx);
      case 'bgm_generate':
        return this.musicPhase(ctx);
      case 'subtitle_generate':
        await this.media
          .subtitles({
            provider: ctx.model.provider,
            modelId: ctx.model.modelId,
            apiKey: ctx.apiKey,
            messages: [
              { role: 'system', content: '你是字幕专家，把台词和旁白整理成标准SRT双语字幕。' },
              { role: 'user', content: `请为以下脚本生成自然、像真人写的中英双语SRT字幕：\n\n${w}` },
            ],
          })
          .catch(() => '[需要手动生成字幕]');
        return {};
      default:
        return {};
    }
  }

  private async compliance(ctx: PhaseContext): Promise<PhaseOutcome> {
    const hits = screenContent(ctx.working);
    if (hits.length) throw new Error(`内容安全审查未通过（命中：${hits.join('、')}），本次生成已拦截`);
    const reply = await this.chat(ctx, SYSTEM.compliance, `请审查以下内容：\n\n${ctx.working}`);
    if (ctx.params.aigcFlag === true) {
      return {
        data: `${reply}\n\n【AIGC 标识】已按监管要求附带显式 AI 生成标识：成片展示"本视频由LumoraAI生成，含 AI 辅助编辑成分"`,
      };
    }
    return { data: reply };
  }

  private async visualReview(ctx: PhaseContext): Promise<PhaseOutcome> {
    const images = extractImageUrls(ctx.working).slice(0, 6);
    if (!images.length) return { data: '【视觉安全复核】本次无图片产出，跳过' };
    let review: { report: string; reviewed?: number };
    try {
      review = await this.platform.visionReview(images);
    } catch (err) {
      const reason = err instanceof Error && err.message ? err.message : '视觉模型暂不可用';
      return { data: `【视觉安全复核】跳过（${reason}），已依赖平台侧拦截` };
    }
    if (/汇总判定\s*[:：]\s*(?:存在违规|未通过|需整改)/.test(review.report)) {
      throw new Error(`图片视觉安全复核未通过：${review.report.slice(0, 300)}`);
    }
    return { data: `【视觉安全复核】已检测 ${review.reviewed ?? images.length} 张图片\n${review.report}` };
  }

  private async qualityReview(ctx: PhaseContext): Promise<PhaseOutcome> {
    const realism = ctx.params.reviewType === 'realism';
    const system = realism ? SYSTEM.realismReview : SYSTEM.review;
    const firstReview = await this.chat(ctx, system, ctx.working);
    const job = this.lastVideoJob;
    if (!realism || !job || !REVIEW_FAILED.test(firstReview)) return { data: firstReview };

    let latestReview = firstReview;
    let latestUrl = '';
    for (let n = 1; n <= MAX_RETAKES; n++) {
      const prompt =
        `${job.prompt}\n\n【上一版实拍感评审未通过意见（第${n}次重拍）】\n${latestReview}\n\n` +
        '请严格根据以上意见修复所有问题，重新生成一版。';
      let url = '';
      try {
        url = await this.media.video(
          { provider: job.provider, modelId: job.modelId, apiKey: job.apiKey, prompt, options: job.options },
          ctx.keys,
        );
      } catch {
        url = '';
      }
      if (!url) continue;
      const marked = await this.markVideo(url);
      url = marked.url;
      job.prompt = prompt;
      latestUrl = url;
      latestReview = await this.chat(ctx, system, `【重拍后视频】${url}\n\n${ctx.working}`);
      if (!REVIEW_FAILED.test(latestReview)) {
        return {
          data: `${latestReview}\n\n【自动重拍记录】第 ${n} 次重拍后通过实拍感验收`,
          retakenVideo: { url, marker: job.fromDigitalHuman ? '【数字人视频】' : '【生成视频】' },
        };
      }
    }
    const outcome: PhaseOutcome = {
      data: `${firstReview}\n\n【自动重拍记录】已重拍 ${MAX_RETAKES} 次仍未通过，保留最近一版供人工复审`,
    };
    if (latestUrl) outcome.retakenVideo = { url: latestUrl, marker: job.fromDigitalHuman ? '【数字人视频】' : '【生成视频】' };
    return outcome;
  }

  private async imageGenerate(ctx: PhaseContext): Promise<PhaseOutcome> {
    const count = Math.max(1, Math.floor(num(ctx.params.n, 1)));
    const size = str(ctx.params.size, '1024x1024');
    const style = str(ctx.params.style, 'general');
    const picture = extractPictureText(ctx.working);
    const wording = IMAGE_STYLE_WORDING[style];
    const prompt = wording ? `${picture}, ${wording}` : picture;
    // The platform answers each request with one or more images; ask again until
    // the phase has its count or a request brings nothing new.
    const urls: string[] = [];
    for (let i = 0; i < count && urls.length < count; i++) {
      const got = await this.platform.image(prompt, size);
      const fresh = got.filter((u) => !urls.includes(u));
      if (!fresh.length) break;
      urls.push(...fresh.slice(0, count - urls.length));
    }
    if (!urls.length) throw new Error('图片生成未返回图片');
    const lines: string[] = [];
    for (let i = 0; i < urls.length; i++) {
      const mark = await this.media.markImage(urls[i]).catch(() => ({ url: urls[i], marked: false }));
      lines.push(`[图片${i + 1}] ${mark.url}${mark.marked ? '（已叠加AI生成角标）' : AIGC_TEXT_TAG}`);
    }
    return { data: `${ctx.working}\n\n【生成图片 ${urls.length} 张】\n${lines.join('\n')}` };
  }

  private async imageEnhance(ctx: PhaseContext): Promise<PhaseOutcome> {
    const image = firstHttpUrl(ctx.working);
    if (!image) return {};
    const prompt = str(ctx.params.operation, 'refine') === 'refine' ? ENHANCE_REFINE : ENHANCE_OTHER;
    let url: string | null = null;
    try {
      url = await this.media.enhance({
        provider: ctx.model.provider,
        modelId: ctx.model.modelId,
        apiKey: ctx.apiKey,
        image,
        prompt,
      });
    } catch {
      url = null;
    }
    return url ? { data: `[增强图片] ${url}\n\n${ctx.working}` } : {};
  }

  private async imageSelect(ctx: PhaseContext): Promise<PhaseOutcome> {
    const images = extractImageUrls(ctx.working);
    if (!images.length) return {};
    if (images.length === 1) return { data: `${ctx.working}\n\n【择优结果】唯一图片: ${images[0]}` };
    const list = images.map((u, i) => `图片${i + 1}: ${u}`).join('\n');
    try {
      const reply = await this.chat(
        ctx,
        SYSTEM.imageSelect,
        `${list}\n\n请按以下格式回答：\n选中的图片编号：X\n理由：一句话说明\n\n内容主题：${ctx.working.slice(0, 300)}`,
      );
      const m = reply.match(/图片\s*(\d+)/);
      const k = Math.min(images.length, Math.max(1, m ? Number(m[1]) : 1));
      return {
        data: `${ctx.working}\n\n【择优结果】选中图片${k}: ${images[k - 1]}\n评审: ${reply.slice(0, 120)}`,
      };
    } catch {
      return { data: `${ctx.working}\n\n【择优结果】默认选图1: ${images[0]}` };
    }
  }

  private async markVideo(url: string): Promise<{ url: string; note: string }> {
    try {
      const marked = await this.platform.aigcBadge(url);
      return { url: marked, note: '（已叠加LumoraAI生成角标）' };
    } catch (err) {
      let reason = errorText(err);
      if (reason === NOT_SIGNED_IN) reason = '未登录';
      else if (err instanceof ApiError) {
        if (err.code === 0 || err.code === 408) reason = '角标服务请求失败（已保留原视频）';
        else if (reason.startsWith('请求失败: ')) reason = `服务返回 HTTP ${err.code}`;
      }
      return { url, note: `（角标叠加失败：${reason || '未知原因'}）` };
    }
  }

  private async videoPhase(ctx: PhaseContext): Promise<PhaseOutcome> {
    const digital = ctx.phase.phase === 'digital_human';
    const narration = extractNarration(ctx.working);
    let prompt: string;
    if (digital) {
      prompt = `数字人口播: ${narration.slice(0, 300)}`;
    } else {
      prompt = extractVideoPromptBase(ctx.working);
    }
    const realismType = typeof ctx.params.realismType === 'string' ? ctx.params.realismType : '';
    if (realismType) prompt += `\n\n画面质感要求：${videoRealism(realismType)}`;
    const image = firstHttpUrl(ctx.working);
    const options: VideoOptions = {
      duration: num(ctx.params.duration, digital ? 30 : 10),
      size: str(ctx.params.size, '1280x720'),
      images: image ? [image] : [],
      text: digital ? narration : ctx.working.slice(0, 500),
    };
    if (digital && ctx.presenterImage) options.imageUrl = ctx.presenterImage;
    if (typeof ctx.params.voice === 'string') options.voice = ctx.params.voice;
    const job = { provider: ctx.model.provider, modelId: ctx.model.modelId, apiKey: ctx.apiKey, prompt, options };
    const url = await this.media.video(job, ctx.keys);
    if (!url) throw new Error('视频生成未返回视频地址');
    this.lastVideoJob = { ...job, options: { ...options }, fromDigitalHuman: digital };
    const mark = await this.markVideo(url);
    const marker = digital ? '【数字人视频】' : '【生成视频】';
    return { data: `${ctx.working}\n\n${marker}${mark.url} ${mark.note}` };
  }

  private async speechPhase(ctx: PhaseContext): Promise<PhaseOutcome> {
    const clone = ctx.phase.phase === 'brand_voice_clone';
    const text = clone ? extractNarration(ctx.working) : ctx.working;
    let audio: string | null = null;
    try {
      audio = await this.media.speech({
        provider: ctx.model.provider,
        modelId: ctx.model.modelId,
        apiKey: ctx.apiKey,
        text,
        phase: clone ? 'brand_voice_clone' : 'tts_generate',
        params: ctx.params,
      });
    } catch (err) {
      // An Alibaba HTTP failure of plain speech fails the phase; the rest keep text.
      if (!clone && err instanceof SpeechHttpError) throw err;
      audio = null;
    }
    if (clone) {
      return {
        data: audio
          ? `${ctx.working}\n\n[品牌配音音频] ${audio}`
          : `${ctx.working}\n\n[品牌配音] 配音文本: ${text.slice(0, 100)}... (需上传品牌声音样本完成克隆)`,
      };
    }
    return { data: audio ? `[配音完成] ${audio}` : `[配音文本] ${text.slice(0, 200)}...` };
  }

  private async musicPhase(ctx: PhaseContext): Promise<PhaseOutcome> {
    const duration = num(Number(ctx.params.duration), 30);
    const musicModels = ['minimax-music-v3.0', 'minimax-music-v2.6', 'fun-music-v1'];
    if (musicModels.includes(ctx.phase.primaryModel)) {
      const prompt =
        `为以下创意短片生成${duration}秒的背景音乐（BGM），风格与情绪须贴合脚本：\n\n` + ctx.working.slice(0, 1200);
      const url = await this.media
        .music({ provider: ctx.model.provider, modelId: ctx.model.modelId, apiKey: ctx.apiKey, prompt })
        .catch(() => null);
      if (url) return { data: `${ctx.working}\n\n[BGM 配乐生成] ${url}` };
    }
    try {
      const reply = await this.chat(
        ctx,
        SYSTEM.musicPlan,
        `以下是一部${duration}秒创意短片的完整分镜脚本，请为其设计专业的 BGM 配乐方案：\n\n${ctx.working.slice(0, 2500)}`,
      );
      return { data: `${ctx.working}\n\n---\n## BGM 配乐选曲方案\n\n${reply}` };
    } catch {
      return { data: `${ctx.working}\n\n${ruleMusicPlan(ctx.working, duration)}` };
    }
  }
}

/** A failed HTTP answer of a speech request (status and body). */
export class SpeechHttpError extends Error {
  constructor(status: number, body: string) {
    super(`TTS (${status}): ${body}`);
    this.name = 'SpeechHttpError';
  }
}

export function withTextMark(template: PipelineTemplate, text: string): string {
  const flagged = template.phases.some(
    (p) => p.enabled && p.phase === 'compliance_check' && p.params?.aigcFlag === true,
  );
  if (!flagged || !text || text.includes(AIGC_TEXT_TAG)) return text;
  const mark = VIDEO_TEMPLATES.has(template.slug)
    ? '【LumoraAI生成】本视频由LumoraAI生成，含 AI 生成或辅助编辑成分'
    : '【LumoraAI生成】本内容由LumoraAI生成';
  return `${text.trimEnd()}\n\n---\n${mark}`;
}
