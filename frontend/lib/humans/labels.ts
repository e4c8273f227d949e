// Labels, states and answer shapes of the digital-human centre.

import { vocabEntry, type Vocabulary } from '../vocabulary';

export type Gender = 'female' | 'male';

export interface DigitalHuman {
  id: number;
  name: string;
  gender: Gender | string;
  style: string;
  voice: string;
  status: string;
  usageCount: number;
  avatar?: string | null;
  description?: string;
}

export interface VoiceClone {
  id: number;
  name: string;
  description?: string;
  gender: Gender | string;
  language: string;
  status: string;
  progress?: number;
  sampleUrl?: string | null;
  failReason?: string | null;
  createdAt?: string;
}

export type VideoCloneType = 'digital_human' | 'talking_photo' | 'lip_sync';

export interface VideoClone {
  id: number;
  name: string;
  type: VideoCloneType | string;
  status: string;
  progress: number;
  createdAt: string;
  videoUrl?: string | null;
  failReason?: string | null;
  humanId?: number | null;
}

export const STYLE_OPTIONS = [
  { value: 'professional', label: '专业正式' },
  { value: 'friendly', label: '亲切友好' },
  { value: 'casual', label: '轻松活泼' },
  { value: 'serious', label: '严肃认真' },
] as const;

export const VOICE_OPTIONS = [
  { value: 'female_warm', label: '女声-温暖型', description: '音色柔和，适合情感类内容' },
  { value: 'female_professional', label: '女声-专业型', description: '清晰稳重，适合知识科普' },
  { value: 'male_warm', label: '男声-温暖型', description: '磁性温和，适合励志内容' },
  { value: 'male_professional', label: '男声-专业型', description: '沉稳有力，适合商务内容' },
] as const;

export const VIDEO_TYPE_OPTIONS = [
  { value: 'digital_human', label: '数字人视频', description: '使用数字人形象生成视频' },
  { value: 'talking_photo', label: 'talking photo', description: '让照片说话' },
  { value: 'lip_sync', label: '唇形同步', description: '根据音频同步唇形' },
] as const;

export const LANGUAGE_LABELS: Record<string, string> = { 'zh-CN': '中文', 'en-US': '英文' };

function labelOf(options: ReadonlyArray<{ value: string; label: string }>, value: string): string {
  return options.find((o) => o.value === value)?.label ?? value;
}

export const styleLabel = (value: string) => labelOf(STYLE_OPTIONS, value);
export const voiceLabel = (value: string) => labelOf(VOICE_OPTIONS, value);
export const videoTypeLabel = (value: string) => labelOf(VIDEO_TYPE_OPTIONS, value);

export interface StateTag {
  text: string;
  color: string;
}

export const HUMAN_STATES: Vocabulary = [
  { value: 'active', label: '可用', color: 'success' },
  { value: 'training', label: '训练中', color: 'processing' },
  { value: 'inactive', label: '停用', color: 'default' },
];
// Voice and video clones share their working states; only "ready" reads differently.
const CLONE_WORKING: Vocabulary = [
  { value: 'processing', label: '处理中', color: 'processing' },
  { value: 'failed', label: '失败', color: 'error' },
];
export const VOICE_STATES: Vocabulary = [{ value: 'ready', label: '可用', color: 'success' }, ...CLONE_WORKING];
export const VIDEO_STATES: Vocabulary = [{ value: 'ready', label: '已完成', color: 'success' }, ...CLONE_WORKING];
export const GENDERS: Vocabulary = [
  { value: 'female', label: '女', color: 'magenta' },
  { value: 'male', label: '男', color: 'blue' },
];

// An unknown state is shown as it came.
const stateOf = (vocabulary: Vocabulary, status: string): StateTag => {
  const entry = vocabEntry(vocabulary, status);
  return { text: entry?.label ?? status, color: entry?.color ?? 'default' };
};

export const humanState = (status: string) => stateOf(HUMAN_STATES, status);
export const voiceState = (status: string) => stateOf(VOICE_STATES, status);
export const videoState = (status: string) => stateOf(VIDEO_STATES, status);

function isRecord(value: unknown): value is Record<string, unknown> {
  return !!value && typeof value === 'object' && !Array.isArray(value);
}

/** Humans: the answer's `humans`, else the answer itself when it is a list. */
export function pickHumans(answer: unknown): DigitalHuman[] {
  if (isRecord(answer) && Array.isArray(answer.humans)) return answer.humans as DigitalHuman[];
  return Array.isArray(answer) ? (answer as DigitalHuman[]) : [];
}

/** Voices: `cloned`, else `voices`. */
export function pickVoices(answer: unknown): VoiceClone[] {
  if (!isRecord(answer)) return [];
  if (Array.isArray(answer.cloned)) return answer.cloned as VoiceClone[];
  return Array.isArray(answer.voices) ? (answer.voices as VoiceClone[]) : [];
}

/** Videos: a list, else `list`. */
export function pickVideos(answer: unknown): VideoClone[] {
  if (Array.isArray(answer)) return answer as VideoClone[];
  return isRecord(answer) && Array.isArray(answer.list) ? (answer.list as VideoClone[]) : [];
}

/** The members a video-clone request carries for its type. */
/** What a video job asks for: the source picture or clip by type, and the human it speaks as. */
export interface VideoRequest {
  name: string;
  type: string;
  description: string;
  sourceImageUrl?: string;
  sourceVideoUrl?: string;
  humanId?: number;
}

export function videoRequest(
  values: { name: string; type: string; description?: string; sourceImageUrl?: string; sourceVideoUrl?: string },
  humanId?: number,
): VideoRequest {
  const body: VideoRequest = { name: values.name, type: values.type, description: values.description ?? '' };
  if (values.type === 'talking_photo') body.sourceImageUrl = values.sourceImageUrl;
  if (values.type === 'lip_sync') body.sourceVideoUrl = values.sourceVideoUrl;
  if (humanId !== undefined) body.humanId = humanId;
  return body;
}
