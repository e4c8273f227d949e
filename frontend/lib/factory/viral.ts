// Viral-gene pre-analysis: the request, the parsing of the model's JSON and the
// figures the page derives from it.
import type { ChatMessage } from '@/ai/platform';

export interface ViralGene {
  score: number;
  rating: string;
  tips: string[];
  keywords: string[];
}

export type RatingColor = 'green' | 'orange' | 'default';

export const VIRAL_SYSTEM =
  '你是爆款内容分析师。只输出严格的JSON，不要输出其他文字。格式：' +
  '{"geneAnalysis":{"hooks":["前3秒钩子1","前3秒钩子2","前3秒钩子3"],"emotions":["情绪1","情绪2","情绪3"],' +
  '"structure":"一句话结构节奏","keywords":["关键词1","关键词2","关键词3","关键词4","关键词5","关键词6"]},' +
  '"viralScore":{"total":0到40的整数},"rating":"评级"}';

export function viralMessages(topic: string, platform: unknown): ChatMessage[] {
  const where = typeof platform === 'string' && platform ? platform : 'douyin';
  return [
    { role: 'system', content: VIRAL_SYSTEM },
    { role: 'user', content: `主题：${topic}\n平台：${where}` },
  ];
}

/** The JSON object of a reply: a fenced block when there is one, else first "{" to last "}". */
export function parseViralReply(reply: string): Record<string, unknown> | null {
  const text = String(reply ?? '');
  const fenced = text.match(/```(?:json)?\s*([\s\S]*?)```/i);
  let body = fenced ? fenced[1] : '';
  if (!body) {
    const start = text.indexOf('{');
    const end = text.lastIndexOf('}');
    if (start < 0 || end <= start) return null;
    body = text.slice(start, end + 1);
  }
  try {
    const parsed: unknown = JSON.parse(body.trim());
    return parsed && typeof parsed === 'object' && !Array.isArray(parsed) ? (parsed as Record<string, unknown>) : null;
  } catch {
    return null;
  }
}

export function ratingFor(score: number): string {
  if (score >= 32) return 'S级——极高爆款潜力';
  if (score >= 26) return 'A级——较强爆款潜力';
  if (score >= 20) return 'B级——中等潜力';
  return 'C级——需重新策划';
}

export function ratingColor(score: number): RatingColor {
  if (score >= 26) return 'green';
  if (score >= 20) return 'orange';
  return 'default';
}

function rec(value: unknown): Record<string, unknown> {
  return value && typeof value === 'object' && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
}

function texts(value: unknown): string[] {
  return Array.isArray(value) ? value.filter((v): v is string => typeof v === 'string' && v.trim() !== '') : [];
}

export function deriveViral(parsed: Record<string, unknown>): ViralGene {
  const gene = rec(parsed.geneAnalysis);
  const total = Number(rec(parsed.viralScore).total);
  const score = Number.isFinite(total) ? total : 0;
  const hooks = texts(gene.hooks).slice(0, 3);
  const emotions = texts(gene.emotions);
  const structure = typeof gene.structure === 'string' ? gene.structure.trim() : '';
  const tips: string[] = [];
  if (hooks.length) tips.push(`爆款Hook：${hooks.join(' / ')}`);
  if (emotions.length) tips.push(`情绪驱动：${emotions.join('、')}`);
  if (structure) tips.push(`结构节奏：${structure}`);
  return { score, rating: ratingFor(score), tips, keywords: texts(gene.keywords) };
}

export const VIRAL_INJECTED_TOOLTIP = '本评分基于AI预分析的爆款基因，生成内容已自动注入相关要素';
