// The model registry: which models exist, what they cost and what they are for.

import type { ProviderId } from './providers';

export type ModelCost = 'low' | 'medium' | 'high' | 'premium';

export interface ModelRecord {
  registryKey: string;
  modelId: string;
  displayName: string;
  provider: ProviderId;
  role: string;
  cost: ModelCost;
}

type Row = [string, string, string, ProviderId, string, ModelCost];

const ROWS: Row[] = [
  ['deepseek-v4-pro-tc', 'deepseek-v4-pro-202606', 'DeepSeek V4 Pro', 'tencent', '结构化分析 / 大纲规划 / 质量评审 / 合规筛查 / 方案评估', 'medium'],
  ['qwen3.7-max', 'qwen3.7-max', 'Qwen 3.7 Max', 'alibaba', '长文创作 / 复杂推理 / 多轮改写', 'high'],
  ['qwen-max-aly', 'qwen-max', 'Qwen Max (经典)', 'alibaba', '通用创作 / 稳定备用', 'medium'],
  ['qwen3.7-plus', 'qwen3.7-plus', 'Qwen 3.7 Plus', 'alibaba', '日常文案 / 快速改写 / 性价比创作', 'low'],
  ['hy-image-v3', 'hy-image-v3.0', '混元 Image 3.0', 'tencent', '高质量文生图 / 中文语义理解出图', 'high'],
  ['hy-image-lite', 'hy-image-lite', '混元 Image Lite', 'tencent', '快速出图 / 草图预览', 'low'],
  ['wan2.7-image-pro-aly', 'wan2.7-image-pro', 'WAN 2.7 图像 Pro', 'alibaba', '商品主图 / 产品关键帧 / 写实出图', 'high'],
  ['qwen-image-3.0-pro', 'qwen-image-3.0-pro', '千问图像 3.0 Pro', 'alibaba', '文生图 / 海报与图文配图', 'high'],
  ['qwen-image-max', 'qwen-image-max', '千问图像 Max', 'alibaba', '高质量配图 / 多图并行出图 / 中文文字渲染', 'premium'],
  ['qwen-image-edit', 'qwen-image-edit', '千问图像编辑', 'alibaba', '图片增强 / 去AI伪影 / 细节锐化', 'medium'],
  ['z-image-turbo', 'z-image-turbo', 'Z-Image Turbo', 'alibaba', '极速出图 / 分镜草图 / 备用出图', 'low'],
  ['kling-video-v3', 'kl-video-v3', '可灵 KLING 3.0', 'tencent', '文生视频 / 图生视频 / 电影级画面', 'premium'],
  ['hy-video-1.5', 'hy-video-1.5', '混元视频 1.5', 'tencent', '文生视频 / 备用视频生成', 'high'],
  ['yt-video-2.0', 'yt-video-2.0', '优图视频 2.0', 'tencent', '图生视频 / 短视频素材生成', 'high'],
  ['yt-video-humanactor', 'yt-video-humanactor', '数字人（数人）', 'tencent', '数字人口播 / 照片驱动出镜', 'premium'],
  ['qwen-audio-3.0-tts-plus', 'qwen-tts', '千问 TTS Plus', 'alibaba', '语音合成 / 旁白配音', 'low'],
  ['hy-vision-2.0', 'hy-vision-2.0-instruct', '混元 Vision 2.0', 'tencent', '图片视觉安全复核（NSFW/敏感内容多模态检测）/ 产品视觉分析', 'medium'],
  ['qwen-vl-max', 'qwen-vl-max', '千问视觉 Max', 'alibaba', '图片理解 / 视觉复核备用', 'medium'],
  ['qwen3.8-max', 'qwen3.8-max', 'Qwen 3.8 Max', 'alibaba', '高质量创作 / 沉浸编程 / 复杂推理', 'premium'],
  ['kimi-k3', 'kimi-k3', 'Kimi K3', 'tencent', '英文去AI化 / 中英双语顶级 / 1M上下文', 'premium'],
  ['vd-video-q3-pro', 'Vidu-Video-q3-pro', 'Vidu Q3 Pro', 'tencent', '高清视频生成 / 人物一致性', 'premium'],
  ['vd-video-q3-turbo', 'Vidu-Video-q3-turbo', 'Vidu Q3 Turbo', 'tencent', '快速视频生成 / 预览成片', 'high'],
  ['happyhorse-1.1-t2v', 'happyhorse-1.1-t2v', 'HappyHorse 1.1 T2V', 'alibaba', '文生视频 / 创意短片', 'high'],
  ['happyhorse-1.0-video-edit', 'happyhorse-1.0-video-edit', 'HappyHorse 1.0 VideoEdit', 'alibaba', '视频修复 / 形态一致性 / 异常物清理', 'high'],
  ['minimax-speech-2.8-hd', 'minimax-speech-2.8-hd', 'MiniMax Speech 2.8 HD', 'tencent', '高保真配音 / 情感语音合成', 'medium'],
  ['minimax-voice-clone', 'minimax-voice-clone', 'MiniMax 音色复刻', 'tencent', '品牌音色复刻 / 定制配音', 'high'],
  ['doubao-seed-2.1-pro', 'doubao-seed-2-1-pro-260628', 'Doubao Seed 2.1 Pro', 'volcano', '综合创作 / 多模态理解 / 备用推理', 'medium'],
  ['doubao-seed-2.1-turbo', 'doubao-seed-2-1-turbo-260628', 'Doubao Seed 2.1 Turbo', 'volcano', '快速对话 / 批量改写', 'low'],
  ['doubao-seed-2.0-pro', 'doubao-seed-2-0-pro-260215', 'Doubao Seed 2.0 Pro', 'volcano', '长文创作 / 结构化输出', 'medium'],
  ['doubao-seed-1.6', 'doubao-seed-1-6-260915', 'Doubao Seed 1.6', 'volcano', '通用对话 / 多场景创作', 'low'],
  ['doubao-seed-1.6-thinking', 'doubao-seed-1-6-thinking-251015', 'Doubao Seed 1.6 Thinking', 'volcano', '深度思考 / 复杂推理', 'medium'],
  ['doubao-seed-2.0-lite', 'doubao-seed-2-0-lite-260215', 'Doubao Seed 2.0 Lite', 'volcano', '轻量对话 / 低成本改写', 'low'],
  ['doubao-seedream-5.0-pro', 'doubao-seedream-5-0-pro-260628', 'Doubao Seedream 5.0 Pro', 'volcano', '高质量文生图 / 写实配图', 'high'],
  ['doubao-seedream-5.0-lite', 'doubao-seedream-5-0-lite-260628', 'Doubao Seedream 5.0 Lite', 'volcano', '快速文生图 / 草图', 'low'],
  ['doubao-seedream-4.0', 'doubao-seedream-4-0-250828', 'Doubao Seedream 4.0', 'volcano', '文生图 / 稳定备用出图', 'medium'],
  ['doubao-seededit-3.0-i2i', 'doubao-seededit-3-0-i2i-250628', 'Doubao SeedEdit 3.0 I2I', 'volcano', '图生图编辑 / 图片增强备用', 'medium'],
  ['doubao-seedance-1.0-pro', 'doubao-seedance-1-0-pro-250528', 'Doubao Seedance 1.0 Pro', 'volcano', '文生视频 / 图生视频备用', 'high'],
  ['doubao-seed-audio-1.0', 'doubao-seed-audio-1.0', 'Doubao Seed Audio 1.0', 'volcano', '语音合成 / 音频生成', 'medium'],
  ['doubao-voice-clone-2.0', 'doubao-voice-clone-2-0', '声音复刻 2.0（火山）', 'volcano', '声音复刻 / 品牌配音', 'high'],
  ['yt-vita-1.5', 'yt-vita-1-5', 'YT-VITA 视频理解', 'tencent', '视频素材理解 / 剪辑点识别（腾讯优图开源视频理解）', 'high'],
  ['deepseek-v4-volcano', 'deepseek-v4-260628', 'DeepSeek V4 (方舟)', 'volcano', '结构化分析 / 推理备用', 'medium'],
  ['glm-5.2', 'glm-5-2', 'GLM 5.2 (方舟)', 'volcano', '双语字幕 / 长文理解 / 备用创作', 'medium'],
  ['kimi-k2.7', 'kimi-k2-7', 'Kimi K2.7 (方舟)', 'volcano', '长上下文 / 中英改写', 'medium'],
  ['minimax-m3', 'minimax-m3', 'MiniMax M3 (方舟)', 'volcano', '通用创作 / 角色对话', 'medium'],
  ['minimax-music-v3.0', 'minimax-music-v3.0', 'MiniMax Music V3.0', 'tencent', '背景音乐生成 / 配乐创作', 'high'],
  ['minimax-music-v2.6', 'minimax-music-v2.6', 'MiniMax Music V2.6', 'tencent', '背景音乐生成备用', 'medium'],
  ['fun-music-v1', 'fun-music-v1', 'Fun Music V1（百聆）', 'alibaba', '轻量配乐 / 短视频BGM', 'low'],
];

/** The registry in its listed order. */
export const MODEL_LIST: readonly ModelRecord[] = ROWS.map(
  ([registryKey, modelId, displayName, provider, role, cost]) => ({
    registryKey,
    modelId,
    displayName,
    provider,
    role,
    cost,
  }),
);

export const MODEL_REGISTRY: Readonly<Record<string, ModelRecord>> = Object.fromEntries(
  MODEL_LIST.map((m) => [m.registryKey, m]),
);

/** Tried after a phase's own fallback and third choice. */
export const ADDITIONAL_FALLBACKS: Readonly<Record<string, readonly string[]>> = {
  'deepseek-v4-pro-tc': ['qwen3.8-max', 'doubao-seed-2.1-pro'],
  'qwen3.8-max': ['deepseek-v4-pro-tc', 'doubao-seed-2.1-pro'],
  'kimi-k3': ['qwen3.8-max', 'glm-5.2'],
  'kling-video-v3': ['hy-video-1.5', 'doubao-seedance-1.0-pro'],
};

export function getModel(key: string): ModelRecord | undefined {
  return Object.prototype.hasOwnProperty.call(MODEL_REGISTRY, key) ? MODEL_REGISTRY[key] : undefined;
}

export function getAdditionalFallbacks(primaryKey: string): readonly string[] {
  return Object.prototype.hasOwnProperty.call(ADDITIONAL_FALLBACKS, primaryKey)
    ? ADDITIONAL_FALLBACKS[primaryKey]
    : [];
}
