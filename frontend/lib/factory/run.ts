// One generation run of the factory page: screening, viral-gene pre-analysis,
// the per-item pipeline or script-only requests, the direct fall-backs, the
// five-minute race, history and the content-centre save. React-free; the page
// passes hooks that show what happens.
import { callVideoAPI } from '@/ai/media';
import { getAdditionalFallbacks, getModel } from '@/ai/models';
import { runPipeline as enginePipeline } from '@/ai/engine';
import type { ChatMessage, ProviderKeys } from '@/ai/platform';
import { PROVIDERS, PROVIDER_IDS, type ProviderId } from '@/ai/providers';
import type { PhaseListener, PipelineResult } from '@/ai/runner';
import { RunStopped, withRunSignal } from '@/ai/stop';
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
  mainOutputs,
  missingOutputs,
  outputLabel,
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
import { isDesktop } from '@/lib/desktop/host';
import { composeClips, type ComposedVideo } from './compose';
import { fileList, isVideoFile } from './uploads';
import { keepMedia } from './keep';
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
export const RUN_STOPPED = '已停止生成';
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
  /** Set once the result is in the content centre (the run saved it). */
  saved?: boolean;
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
  runPipeline(slug: string, text: string, presenterImage?: string, onPhase?: PhaseListener): Promise<PipelineResult>;
  chat(messages: ChatMessage[], options?: { prefer?: ProviderId; temperature?: number }): Promise<ChatAnswer>;
  image(prompt: string, size: string, n: number): Promise<ImageAnswer>;
  keys(): Promise<ProviderKeys>;
  video(provider: ProviderId, modelId: string, prompt: string, options: Parameters<typeof callVideoAPI>[3]): Promise<string>;
  providerChat: typeof providerChat;
  speak(apiKey: string, narration: string, voice: string): Promise<string | null>;
  mergeVoice(videoUrl: string, audioUrl: string, watch?: ComposeWatch): Promise<string>;
  compose(files: NonNullable<FactoryValues['files']>, values: FactoryValues, watch?: ComposeWatch): Promise<ComposedVideo>;
  saveMaterial(record: MaterialRecord): Promise<unknown>;
  /** True when the chosen files hold clips to compose: local ones in the desktop window, uploaded ones in a browser. */
  hasClips(values: FactoryValues): boolean;
  /** Makes the run's pictures and videos the customer's uploads. */
  keepMedia: typeof keepMedia;
  timeoutMs: number;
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
    hasClips,
    keepMedia,
    timeoutMs: 300000,
    now: Date.now,
  };
}

const VIDEO_PATH = /\.(mp4|mov|m4v|mkv|webm|avi)$/i;

function hasClips(values: FactoryValues): boolean {
  const files = values.files ?? [];
  if (isDesktop() && files.some((f) => f.path)) return files.some((f) => !!f.path && VIDEO_PATH.test(f.path));
  return files.some((f) => isVideoFile(f));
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
  /** Fires when the customer stops the run. */
  stop: AbortSignal;
  abort(): void;
  /** The reason of the last step that failed, for a run that lacks its main output. */
  lastFailure: string;
  /** Item i of n, for the status line. */
  item: { i: number; n: number };
  /** True while a composition runs (it ends itself when stopped). */
  composing: boolean;
  /** Reports a pipeline phase as it starts. */
  phase: PhaseListener;
}

/** Runs one composition step with its bar and the "停止" button; both go when it ends. */
async function composing<T>(ctx: Ctx, label: string, step: (watch: ComposeWatch) => Promise<T>): Promise<T> {
  const { hooks } = ctx;
  hooks.composeError?.(null);
  hooks.compose?.({ label, progress: null });
  ctx.composing = true;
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
    ctx.composing = false;
    ctx.stop.removeEventListener('abort', onStop);
    // Back to stopping the run as a whole.
    hooks.stopper?.(() => ctx.abort());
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

/** The chosen clips composed into one video: the result of "智能剪辑" beside its plan. */
async function smartEditVideo(ctx: Ctx): Promise<RunResult> {
  const files = ctx.values.files ?? [];
  const video = await composing(ctx, '合成视频', (watch) => ctx.s.compose(files, ctx.values, watch));
  return {
    // A clip written on this machine is named by its path: the content centre cannot hold it.
    texts: video.localPath ? [video.localPath] : [],
    images: [],
    videos: video.videoUrl ? [video.videoUrl] : [],
    localVideos: video.localPath && video.videoUrl ? [video.videoUrl] : undefined,
    source: '智能剪辑成片',
    model: video.localPath ? '本地 FFmpeg 合成' : '服务端 FFmpeg 合成',
    localPath: video.localPath,
  };
}

async function directVideo(ctx: Ctx, prompt: string): Promise<RunResult> {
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
      return { texts: [], images: [], videos: [voiced], source: PROVIDERS[c.provider].label, model: c.modelId };
    } catch (err) {
      if (ctx.stop.aborted) throw err;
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

function failedSteps(res: PipelineResult): string[] {
  return res.data.tasks.filter((t) => !t.success).map((t) => `${t.label}：${t.error}`);
}

/** Runs one direct step; its failure becomes the run's last reason instead of ending the run. */
async function step(ctx: Ctx, out: Collected, work: () => Promise<ItemResult | RunResult>, reason = (e: string) => e): Promise<boolean> {
  try {
    out.add(await work());
    return true;
  } catch (err) {
    if (ctx.stop.aborted || err instanceof ComposeStopped || err instanceof RunStopped) throw err;
    ctx.lastFailure = reason(errorText(err) || '未知错误');
    return false;
  }
}

async function fullItem(ctx: Ctx, out: Collected): Promise<'stop' | 'done'> {
  const { category, label, kind, values, s, hooks } = ctx;
  hooks.status(`正在多阶段流水线生成${label}...`);
  let request = pipelinePrompt(category, values, ctx.viral);
  if (category === 'smart-edit' && values.files?.length) request = `【视频素材清单】\n${fileList(values.files)}\n\n${request}`;
  const before = out.snapshot();
  let planFailures: string[] = [];
  try {
    const res = await s.runPipeline(templateFor(category), request, typeof values.imageUrl === 'string' ? values.imageUrl : undefined, (i, n, phase) =>
      ctx.phase(i, n, phase),
    );
    const stop = safetyStop(res);
    if (stop) {
      hooks.warning(stop);
      return 'stop';
    }
    planFailures = failedSteps(res);
    if (planFailures.length) ctx.lastFailure = planFailures[planFailures.length - 1];
    if (!res.success && res.data.message) ctx.lastFailure = res.data.message;
    // Whatever the pipeline made is kept, even when its main output is missing.
    if (res.success) out.add(collectPipeline(kind, res));
  } catch (err) {
    if (ctx.stop.aborted || err instanceof RunStopped) throw err;
    console.warn('[AIFactory] pipeline error:', errorText(err));
    ctx.lastFailure = errorText(err) || ctx.lastFailure;
  }
  const made = out.snapshot();
  const gained = (list: 'texts' | 'images' | 'videos') => made[list].length > before[list].length;

  if (category === 'smart-edit') {
    // Uploaded clips are always composed; a plan alone is never the result.
    if (s.hasClips(values)) {
      hooks.status('正在合成视频...');
      await step(ctx, out, () => smartEditVideo(ctx), (e) => `合成视频：${e}`);
    } else {
      ctx.lastFailure = '请至少选择一个视频素材';
    }
    if (!gained('texts') && !out.snapshot().videos.length) {
      const failed = [...planFailures, ...(s.hasClips(values) ? [ctx.lastFailure] : [])];
      ctx.lastFailure = `智能剪辑未完成：${failed.join('；') || ctx.lastFailure || '未知错误'}`;
    }
    return 'done';
  }
  if ((kind === 'text' || kind === 'mixed') && !gained('texts')) {
    hooks.status(`正在生成${label}文案...`);
    await step(ctx, out, () => directText(ctx, buildTextPrompt(category, values, ctx.viral)));
  }
  if (kind === 'image' || ((category === 'xiaohongshu' || category === 'ecommerce-detail') && kind === 'mixed')) {
    if (!gained('images')) {
      hooks.status('正在生成图片...');
      await step(ctx, out, () => directImage(ctx));
    }
  }
  if (kind === 'video' && !gained('videos')) {
    hooks.status('正在生成视频...');
    await step(ctx, out, () => directVideo(ctx, pipelinePrompt(category, values, ctx.viral)));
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
  hooks.progress(5);
  hooks.status('正在分析爆款基因，构思创作方案...');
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
    lastFailure: '',
    item: { i: 1, n: 1 },
    composing: false,
    phase: () => undefined,
  };
  // The progress follows the real steps: item i of n, phase k of m within it.
  ctx.phase = (k, m, phaseLabel) => {
    const { i, n } = ctx.item;
    hooks.progress(Math.max(5, Math.round(((i - 1 + (k - 1) / m) / n) * 95)));
    hooks.status(`${n > 1 ? `第 ${i}/${n} 项 · ` : ''}第 ${k} / ${m} 步：${phaseLabel}`);
  };
  hooks.stopper?.(() => stopRun.abort());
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
  const stopped = () => {
    if (stopRun.signal.aborted) throw new RunStopped();
  };

  const work = async (): Promise<void> => {
    if (topic.length >= 4) ctx.viral = await preAnalysis(topic, values, s);
    stopped();
    const n = Math.max(1, Math.floor(num(values.count, 1)));
    const out = new Collected();
    const script = values.mode === 'script';
    for (let i = 1; i <= n; i++) {
      ctx.item = { i, n };
      if (script) {
        hooks.status(`正在生成${label}（第 ${i}/${n} 项）...`);
        await step(ctx, out, () => directText(ctx, buildTextPrompt(category, values, ctx.viral)));
      } else if ((await fullItem(ctx, out)) === 'stop') {
        break;
      }
      stopped();
      hooks.progress(Math.round((i / n) * 95));
    }
    hooks.status('正在保存生成的图片和视频...');
    const made = out.snapshot();
    const kept = await s.keepMedia(made.images, made.videos, { local: made.localVideos });
    stopped();
    const result: RunResult = { ...made, images: kept.images, videos: kept.videos };
    if (kept.problems.length) hooks.warning(`部分图片或视频未能保存到您的空间：${kept.problems[0]}`);
    hooks.progress(100);
    hooks.status('生成完成，正在整理结果...');
    const wanted = script ? (['text'] as const) : mainOutputs(type.type);
    const missing = missingOutputs(result, [...wanted]);
    if (!result.texts.length && !result.images.length && !result.videos.length) {
      if (!ctx.lastFailure) {
        hooks.warning(NO_RESULT_WARNING);
        return;
      }
      throw new Error(ctx.lastFailure);
    }
    hooks.result(result);
    const partial = missing.length > 0;
    hooks.history(entry(partial ? 'failed' : 'success', historyContent(result), result.source, result.model));
    const record = materialRecord(category, materialTitle(values, label), label, result);
    try {
      await s.saveMaterial(record);
      hooks.result({ ...result, saved: true });
    } catch {
      savePending(appendPending(loadPending(), record));
      hooks.warning(PENDING_SAVED_WARNING);
    }
    if (partial) {
      const reason = ctx.lastFailure || `未生成${missing.map(outputLabel).join('、')}`;
      hooks.warning(`${label}部分完成：${reason}`);
    } else {
      const cost = costEstimate(outputCharacters(result));
      hooks.success(`${label}生成完成！${cost ? ` ${cost}` : ''}`);
    }
    hooks.viral(ctx.viral);
  };

  let timer: ReturnType<typeof setTimeout> | undefined;
  const limit = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(new Error(TIMEOUT_MESSAGE)), s.timeoutMs);
  });
  // A stop ends the run at once, unless a composition is under way: that one is
  // cancelled first and ends with its own notice.
  const stop = new Promise<never>((_, reject) => {
    stopRun.signal.addEventListener('abort', () => {
      if (!ctx.composing) reject(new RunStopped());
    });
  });
  const running = withRunSignal(stopRun.signal, work);
  try {
    await Promise.race([running, limit, stop]);
  } catch (err) {
    // A late failure of work that already timed out is not reported twice.
    running.catch(() => undefined);
    if (err instanceof ComposeStopped || err instanceof RunStopped) {
      // Back to the form as it was: no result, nothing recorded.
      hooks.result(null);
      hooks.warning(err instanceof ComposeStopped ? STOPPED_NOTICE : RUN_STOPPED);
      return;
    }
    hooks.error(`生成失败: ${errorText(err) || '未知错误'}`);
    hooks.history(entry('failed', '', '', ''));
  } finally {
    clearTimeout(timer);
    stop.catch(() => undefined);
    hooks.stopper?.(null);
    hooks.busy(false);
  }
}

export { joinTexts };
