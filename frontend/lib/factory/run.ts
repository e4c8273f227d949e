// One generation run of the factory page: screening, viral-gene pre-analysis,
// the per-item pipeline or script-only requests, the direct fall-backs, the
// five-minute race, history and the content-centre save. React-free; the page
// passes hooks that show what happens.
import { callVideoAPI } from '@/ai/media';
import { getAdditionalFallbacks, getModel } from '@/ai/models';
import { runPipeline as enginePipeline } from '@/ai/engine';
import type { ChatMessage, ProviderKeys } from '@/ai/platform';
import { PROVIDERS, PROVIDER_IDS, type ProviderId } from '@/ai/providers';
import type { PipelineResult } from '@/ai/runner';
import { getTemplate } from '@/ai/templates';
import {
  chatSourceLabel,
  mergeVoiceOver,
  platformChat,
  platformImage,
  providerChat,
  providerKeys,
  saveMaterial as postMaterial,
  speakNarration,
  type ChatAnswer,
  type ImageAnswer,
} from './calls';
import {
  collectPipeline,
  historyContent,
  materialRecord,
  materialTitle,
  outputCharacters,
  safetyStop,
  joinTexts,
  type ItemResult,
} from './collect';
import { DEFAULT_VOICE, contentType, templateFor, voiceOption, type ContentKind, type FactoryValues } from './contentTypes';
import { costEstimate } from './cost';
import {
  PENDING_SAVED_WARNING,
  appendPending,
  loadPending,
  newHistoryId,
  savePending,
  type HistoryEntry,
  type MaterialRecord,
} from './history';
import { buildImagePrompt, buildTextPrompt, directVideoPrompt, pipelinePrompt } from './prompts';
import { pickTopic, topicProblem } from './screen';
import { composeClips, desktopHost, fileList, type ComposedVideo } from './uploads';
import {
  ComposeFailed,
  ComposeStopped,
  STOPPED_NOTICE,
  type ComposeFailure,
  type ComposeState,
  type ComposeWatch,
} from './composeView';
import { deriveViral, parseViralReply, viralMessages, type ViralGene } from './viral';

export const TIMEOUT_MESSAGE = '生成超时：模型接口长时间无响应，请检查网络或 API Key 配置后重试';
export const NO_RESULT_WARNING = '生成完成但未获得结果，请检查API Key配置';
export const NO_VIDEO_KEYS = '视频生成失败：未配置可用的视频生成 API Key（可灵/混元/火山方舟），请在设置中配置';
const IMAGE_KEY_HINT = '，请在「设置-API设置」中配置可用的图片生成 API Key（腾讯混元/阿里通义/火山方舟）';

// Realism and exclusions added to direct image requests.
export const IMAGE_REALISM =
  'photorealistic, real skin with pores and fine lines, natural asymmetry, DSLR 50mm realism';
export const IMAGE_NEGATIVE =
  'plastic skin, wax face, airbrushed look, perfect symmetry, uncanny valley, CGI, 3D render, cartoon, ' +
  'oversaturation, HDR, watermark, text, blur, deformed hands, deformed fingers, bad anatomy';

export interface RunResult extends ItemResult {
  source: string;
  model: string;
  /** Path of a video written on this machine. */
  localPath?: string;
}

export interface RunHooks {
  busy(on: boolean): void;
  status(text: string): void;
  progress(percent: number): void;
  warning(text: string): void;
  error(text: string): void;
  success(text: string): void;
  viral(gene: ViralGene | null): void;
  result(result: RunResult | null): void;
  history(entry: HistoryEntry): void;
  /** A composition running now (its bar), or none. */
  compose?(state: ComposeState | null): void;
  /** A composition FFmpeg could not finish, with its last lines; none clears it. */
  composeError?(failure: ComposeFailure | null): void;
  /** How the page stops the composition running now; null when none runs. */
  stopper?(stop: (() => void) | null): void;
}

export interface RunServices {
  runPipeline(slug: string, text: string, presenterImage?: string): Promise<PipelineResult>;
  chat(messages: ChatMessage[], options?: { prefer?: ProviderId; temperature?: number }): Promise<ChatAnswer>;
  image(prompt: string, size: string, n: number): Promise<ImageAnswer>;
  keys(): Promise<ProviderKeys>;
  video(provider: ProviderId, modelId: string, prompt: string, options: Parameters<typeof callVideoAPI>[3]): Promise<string>;
  providerChat: typeof providerChat;
  speak(apiKey: string, narration: string, voice: string): Promise<string | null>;
  mergeVoice(videoUrl: string, audioUrl: string, watch?: ComposeWatch): Promise<string>;
  compose(files: NonNullable<FactoryValues['files']>, values: FactoryValues, watch?: ComposeWatch): Promise<ComposedVideo>;
  saveMaterial(record: MaterialRecord): Promise<unknown>;
  /** True when the chosen files are local clips the desktop host can compose. */
  canComposeLocally(values: FactoryValues): boolean;
  timeoutMs: number;
  tickMs: number;
  now(): number;
}

export function defaultServices(): RunServices {
  return {
    runPipeline: enginePipeline,
    chat: platformChat,
    image: platformImage,
    keys: providerKeys,
    video: (provider, modelId, prompt, options) => callVideoAPI(provider, modelId, prompt, options),
    providerChat,
    speak: speakNarration,
    mergeVoice: (videoUrl, audioUrl, watch) => mergeVoiceOver(videoUrl, audioUrl, undefined, watch),
    compose: (files, values, watch) => composeClips(files, values, Date.now(), watch),
    saveMaterial: postMaterial,
    canComposeLocally: (values) => !!desktopHost() && (values.files ?? []).some((f) => !!f.path),
    timeoutMs: 300000,
    tickMs: 2000,
    now: Date.now,
  };
}

function errorText(err: unknown): string {
  if (err instanceof Error) return err.message;
  if (typeof err === 'string') return err;
  return '';
}

function num(value: unknown, fallback: number): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : fallback;
}

interface Ctx {
  category: string;
  label: string;
  kind: ContentKind;
  values: FactoryValues;
  viral: ViralGene | null;
  s: RunServices;
  hooks: RunHooks;
  /** Fires when the user stops the run's composition. */
  stop: AbortSignal;
  abort(): void;
}

/** Runs one composition step with its bar and the "停止" button; both go when it ends. */
async function composing<T>(ctx: Ctx, label: string, step: (watch: ComposeWatch) => Promise<T>): Promise<T> {
  const { hooks } = ctx;
  hooks.composeError?.(null);
  hooks.compose?.({ label, progress: null });
  hooks.stopper?.(() => {
    hooks.compose?.({ label, progress: null, stopping: true });
    ctx.abort();
  });
  let stopping = false;
  const onStop = () => {
    stopping = true;
  };
  ctx.stop.addEventListener('abort', onStop);
  try {
    return await step({
      signal: ctx.stop,
      onProgress: (progress) => {
        if (!stopping) hooks.compose?.({ label, progress });
      },
    });
  } catch (err) {
    if (err instanceof ComposeFailed) hooks.composeError?.({ message: err.message, log: err.log });
    throw err;
  } finally {
    ctx.stop.removeEventListener('abort', onStop);
    hooks.stopper?.(null);
    hooks.compose?.(null);
  }
}

async function preAnalysis(topic: string, values: FactoryValues, s: RunServices): Promise<ViralGene | null> {
  const keys = await s.keys();
  for (const provider of PROVIDER_IDS) {
    if (!keys[provider]) continue;
    try {
      const answer = await s.chat(viralMessages(topic, values.platform), { prefer: provider, temperature: 0.5 });
      const parsed = parseViralReply(answer.message);
      if (parsed) return deriveViral(parsed);
    } catch (err) {
      console.warn('[ViralAnalyze] provider error:', errorText(err));
    }
  }
  return null;
}

async function directText(ctx: Ctx, prompt: string): Promise<ItemResult> {
  const answer = await ctx.s.chat([{ role: 'user', content: prompt }]);
  return { texts: [answer.message], images: [], videos: [], provider: chatSourceLabel(answer.provider), model: answer.modelName || 'auto' };
}

async function directImage(ctx: Ctx): Promise<ItemResult> {
  const { values } = ctx;
  const negative = typeof values.negativePrompt === 'string' && values.negativePrompt.trim() ? values.negativePrompt : IMAGE_NEGATIVE;
  const prompt = `${buildImagePrompt(ctx.category, values, ctx.viral)}, ${IMAGE_REALISM}\n\n排除：${negative}`;
  const size = typeof values.size === 'string' && values.size ? values.size : '1024x1024';
  let answer: ImageAnswer;
  try {
    answer = await ctx.s.image(prompt, size, num(values.count, 1));
  } catch (err) {
    const text = errorText(err);
    throw new Error(/未配置|API Key/.test(text) ? `图片生成失败：${text}${IMAGE_KEY_HINT}` : `图片生成失败：${text}`);
  }
  if (!answer.urls.length) throw new Error('图片生成失败：服务端未返回图片 URL');
  return { texts: [], images: answer.urls, videos: [], provider: answer.provider || '后端代理', model: answer.model || '多引擎自动择优' };
}

interface VideoCandidate {
  provider: ProviderId;
  modelId: string;
}

function videoCandidates(category: string): VideoCandidate[] {
  const list: VideoCandidate[] = [];
  const add = (provider: ProviderId | undefined, modelId: string | undefined) => {
    if (provider && modelId && !list.some((c) => c.provider === provider && c.modelId === modelId)) list.push({ provider, modelId });
  };
  const phase = getTemplate(templateFor(category))?.phases.find(
    (p) => p.enabled && (p.phase === 'video_generate' || p.phase === 'digital_human'),
  );
  if (phase) {
    const keys = [phase.primaryModel, phase.fallbackModel, phase.tertiaryModel, ...getAdditionalFallbacks(phase.primaryModel)];
    for (const key of keys) {
      const model = key ? getModel(key) : undefined;
      add(model?.provider, model?.modelId);
    }
  }
  add('volcano', 'doubao-seedance-1-0-pro-250528');
  add('tencent', 'hy-video-1.5');
  add('tencent', 'kl-video-v3');
  return list;
}

function trimQuotes(text: string): string {
  return text.replace(/^[\s"'“”‘’「」]+|[\s"'“”‘’「」]+$/g, '');
}

async function narrationFor(ctx: Ctx, keys: ProviderKeys, prompt: string): Promise<string> {
  const messages: ChatMessage[] = [
    { role: 'system', content: '你是短视频配音文案写手，写口语化、有情绪起伏的旁白。' },
    { role: 'user', content: `请为以下视频写一段120-220字的配音旁白，只输出旁白本身：\n${prompt}` },
  ];
  const writers: [ProviderId, string][] = [
    ['alibaba', 'qwen3.8-max'],
    ['tencent', 'deepseek-v4-pro-202606'],
  ];
  for (const [provider, model] of writers) {
    if (!keys[provider]) continue;
    try {
      const text = trimQuotes(await ctx.s.providerChat(provider, model, keys[provider], messages, { temperature: 0.8, maxTokens: 500 }));
      if (text.length >= 20) return text;
    } catch {
      // The next writer is tried; without any the video stays silent.
    }
  }
  return '';
}

async function withVoiceOver(ctx: Ctx, keys: ProviderKeys, videoUrl: string, prompt: string): Promise<string> {
  const voice = ctx.values.voiceover;
  if (ctx.category === 'digital-human' || voice === 'none') return videoUrl;
  try {
    const narration = await narrationFor(ctx, keys, prompt);
    if (!narration || !keys.alibaba) return videoUrl;
    const spoken = (voiceOption(voice) ?? voiceOption(DEFAULT_VOICE))!.voice;
    const audio = await ctx.s.speak(keys.alibaba, narration.slice(0, 500), spoken);
    if (!audio) return videoUrl;
    return await composing(ctx, '合成配音', (watch) => ctx.s.mergeVoice(videoUrl, audio, watch));
  } catch (err) {
    // Stopping ends the run; any other failure keeps the silent video.
    if (err instanceof ComposeStopped) throw err;
    return videoUrl;
  }
}

async function smartEditVideo(ctx: Ctx, prompt: string): Promise<RunResult> {
  const files = ctx.values.files ?? [];
  if (files.length) {
    try {
      const video = await composing(ctx, '合成视频', (watch) => ctx.s.compose(files, ctx.values, watch));
      return {
        texts: [video.localPath ?? video.videoUrl],
        images: [],
        videos: video.videoUrl ? [video.videoUrl] : [],
        localVideos: video.localPath && video.videoUrl ? [video.videoUrl] : undefined,
        source: '智能剪辑成片',
        model: video.localPath ? '本地 FFmpeg 合成' : '服务端 FFmpeg 合成',
        localPath: video.localPath,
      };
    } catch (err) {
      if (err instanceof ComposeStopped) throw err;
      console.warn('[smartEdit]', errorText(err));
    }
  }
  const res = await ctx.s.runPipeline('smartEdit', `【视频素材清单】\n${fileList(files)}\n\n${prompt}`);
  if (res.success && res.data.finalOutput) {
    return {
      texts: [res.data.finalOutput],
      images: [],
      videos: [],
      source: '智能剪辑流水线',
      model: `多模型协同 (${res.data.successCount}/${res.data.totalCount} 阶段完成)`,
    };
  }
  const failed = res.data.tasks.filter((t) => !t.success).map((t) => `${t.label}：${t.error}`);
  throw new Error(`智能剪辑未完成：${failed.join('；') || res.data.message || '未知错误'}`);
}

async function directVideo(ctx: Ctx, prompt: string): Promise<RunResult> {
  if (ctx.category === 'smart-edit') return smartEditVideo(ctx, prompt);
  const { values } = ctx;
  const keys = await ctx.s.keys();
  const request = directVideoPrompt(ctx.category, values, prompt);
  const candidates = videoCandidates(ctx.category).filter((c) => keys[c.provider]);
  if (!candidates.length) throw new Error(NO_VIDEO_KEYS);
  const options = {
    duration: num(values.duration, 30),
    size: typeof values.size === 'string' ? values.size : undefined,
    images: [] as string[],
    text: typeof values.speechScript === 'string' && values.speechScript ? values.speechScript : String(values.description ?? ''),
    keys,
  } as Parameters<typeof callVideoAPI>[3];
  if (ctx.category === 'digital-human' && typeof values.imageUrl === 'string') options.imageUrl = values.imageUrl;
  let lastError = '';
  for (const c of candidates) {
    try {
      const url = await ctx.s.video(c.provider, c.modelId, request, { ...options, apiKey: keys[c.provider] });
      if (!url) continue;
      const voiced = await withVoiceOver(ctx, keys, url, prompt);
      return { texts: [voiced], images: [], videos: [voiced], source: PROVIDERS[c.provider].label, model: c.modelId };
    } catch (err) {
      lastError = errorText(err);
    }
  }
  throw new Error(lastError ? `视频生成失败：${lastError}` : '视频生成失败：未返回视频地址');
}

function sourceOf(item: ItemResult): { source: string; model: string } {
  return { source: item.provider ?? '', model: item.model ?? '' };
}

/** Everything a run produced, item after item. */
class Collected implements RunResult {
  texts: string[] = [];
  images: string[] = [];
  videos: string[] = [];
  source = '';
  model = '';
  localPath?: string;
  localVideos: string[] = [];

  add(item: ItemResult & { source?: string; localPath?: string }): void {
    this.texts.push(...item.texts.filter((t) => t.trim() !== ''));
    for (const i of item.images) if (!this.images.includes(i)) this.images.push(i);
    for (const v of item.videos) if (!this.videos.includes(v)) this.videos.push(v);
    const src = item.source !== undefined ? { source: item.source, model: (item as RunResult).model } : sourceOf(item);
    if (src.source || src.model) {
      this.source = src.source;
      this.model = src.model;
    }
    if (item.localPath) this.localPath = item.localPath;
    for (const v of item.localVideos ?? []) if (!this.localVideos.includes(v)) this.localVideos.push(v);
  }

  snapshot(): RunResult {
    return {
      texts: [...this.texts],
      images: [...this.images],
      videos: [...this.videos],
      source: this.source,
      model: this.model,
      localPath: this.localPath,
      localVideos: [...this.localVideos],
    };
  }
}

async function fullItem(ctx: Ctx, out: Collected): Promise<'stop' | 'done'> {
  const { category, label, kind, values, s, hooks } = ctx;
  hooks.status(`正在多阶段流水线生成${label}...`);
  let request = pipelinePrompt(category, values, ctx.viral);
  if (category === 'smart-edit' && values.files?.length) request = `【视频素材清单】\n${fileList(values.files)}\n\n${request}`;
  try {
    const res = await s.runPipeline(templateFor(category), request, typeof values.imageUrl === 'string' ? values.imageUrl : undefined);
    const stop = safetyStop(res);
    if (stop) {
      hooks.warning(stop);
      return 'stop';
    }
    if (res.success) {
      const got = collectPipeline(kind, res);
      if (got.produced) {
        out.add(got);
        // The desktop composes the chosen clips itself rather than leaving the plan to the user.
        if (category === 'smart-edit' && !got.videos.length && s.canComposeLocally(values)) {
          hooks.status('正在生成视频，通常需要 3-10 分钟...');
          try {
            out.add(await smartEditVideo(ctx, request));
          } catch (err) {
            hooks.warning(errorText(err) || '本地合成失败');
          }
        }
        return 'done';
      }
    }
  } catch (err) {
    console.warn('[AIFactory] pipeline error:', errorText(err));
  }
  if (kind === 'image') {
    hooks.status('正在生成图片，通常需要 1-3 分钟...');
    out.add(await directImage(ctx));
  } else if (kind === 'video') {
    hooks.status('正在生成视频，通常需要 3-10 分钟...');
    out.add(await directVideo(ctx, pipelinePrompt(category, values, ctx.viral)));
  } else {
    hooks.status(`正在生成${label}文案...`);
    out.add(await directText(ctx, buildTextPrompt(category, values, ctx.viral)));
    if (category === 'xiaohongshu' || category === 'ecommerce-detail') {
      // The text is kept when only its picture fails.
      try {
        out.add(await directImage(ctx));
      } catch (err) {
        hooks.warning(errorText(err));
      }
    }
  }
  return 'done';
}

/**
 * Starts a run. Resolves when the page may leave its busy state: at the end of
 * the work, or at the time limit, after which the work goes on and still
 * records and saves what it produces.
 */
export async function startGeneration(
  category: string,
  values: FactoryValues,
  hooks: RunHooks,
  services: Partial<RunServices> = {},
): Promise<void> {
  const s: RunServices = { ...defaultServices(), ...services };
  const type = contentType(category);
  if (!type) return;
  const label = type.label;
  const problem = topicProblem(values);
  if (problem) {
    hooks.warning(problem);
    return;
  }
  const topic = pickTopic(values);

  hooks.busy(true);
  hooks.result(null);
  hooks.viral(null);
  let percent = 5;
  hooks.progress(percent);
  hooks.status('正在分析爆款基因，构思创作方案...');
  const ticker = setInterval(() => {
    if (percent < 90) hooks.progress(++percent);
  }, s.tickMs);
  const stopTicker = () => clearInterval(ticker);
  const setProgress = (p: number) => {
    percent = p;
    hooks.progress(p);
  };
  const stopRun = new AbortController();
  const ctx: Ctx = {
    category,
    label,
    kind: type.type,
    values,
    viral: null,
    s,
    hooks,
    stop: stopRun.signal,
    abort: () => stopRun.abort(),
  };
  const entry = (status: HistoryEntry['status'], content: string, provider: string, model: string): HistoryEntry => ({
    id: newHistoryId(s.now()),
    category,
    content,
    config: values,
    timestamp: s.now(),
    status,
    provider,
    model,
  });

  const work = async (): Promise<void> => {
    if (topic.length >= 4) ctx.viral = await preAnalysis(topic, values, s);
    const n = Math.max(1, Math.floor(num(values.count, 1)));
    const out = new Collected();
    for (let i = 1; i <= n; i++) {
      if (values.mode === 'script') {
        hooks.status(`正在生成${label}（第 ${i}/${n} 项）...`);
        out.add(await directText(ctx, buildTextPrompt(category, values, ctx.viral)));
      } else if ((await fullItem(ctx, out)) === 'stop') {
        break;
      }
      setProgress(Math.round((i / n) * 95));
    }
    stopTicker();
    setProgress(100);
    hooks.status('生成完成，正在整理结果...');
    const result = out.snapshot();
    if (!result.texts.length && !result.images.length) {
      hooks.warning(NO_RESULT_WARNING);
      return;
    }
    hooks.result(result);
    hooks.history(entry('success', historyContent(result), result.source, result.model));
    const record = materialRecord(category, materialTitle(values, label), label, result);
    try {
      await s.saveMaterial(record);
    } catch {
      savePending(appendPending(loadPending(), record));
      hooks.warning(PENDING_SAVED_WARNING);
    }
    const cost = costEstimate(outputCharacters(result));
    hooks.success(`${label}生成完成！${cost ? ` ${cost}` : ''}`);
    hooks.viral(ctx.viral);
  };

  let timer: ReturnType<typeof setTimeout> | undefined;
  const limit = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(new Error(TIMEOUT_MESSAGE)), s.timeoutMs);
  });
  const running = work();
  try {
    await Promise.race([running, limit]);
  } catch (err) {
    stopTicker();
    // A late failure of work that already timed out is not reported twice.
    running.catch(() => undefined);
    if (err instanceof ComposeStopped) {
      // Back to the form as it was before the step: no result, nothing recorded.
      hooks.result(null);
      hooks.warning(STOPPED_NOTICE);
      return;
    }
    hooks.error(`生成失败: ${errorText(err) || '未知错误'}`);
    hooks.history(entry('failed', '', '', ''));
  } finally {
    clearTimeout(timer);
    hooks.busy(false);
  }
}

export { joinTexts };
