// Screening a factory topic before anything is sent.

import { CONTENT_SCREEN } from '@/ai/contentScreen';
import type { FactoryValues } from './contentTypes';

// The page screens the topic before anything is sent: the engine's rules plus
// two the pipeline's own final screen does not have.
const EXTRA_RULES = [
  { category: '种族仇恨', pattern: /种族[\s\S]*歧视|纳粹|法西斯|种族[\s\S]*灭绝/i },
  { category: '儿童色情', pattern: /儿童[\s\S]*色情|未成年人[\s\S]*性|恋童/i },
];

export const INPUT_SCREEN = [...CONTENT_SCREEN, ...EXTRA_RULES];

export function screenInput(text: string): string[] {
  const value = String(text ?? '');
  return INPUT_SCREEN.filter((rule) => rule.pattern.test(value)).map((rule) => rule.category);
}

/** What the run is about: the first filled of topic, description, product name, theme. */
export function pickTopic(values: FactoryValues): string {
  for (const key of ['topic', 'description', 'productName', 'theme']) {
    const v = values[key];
    if (typeof v === 'string' && v !== '') return v;
  }
  return '';
}

export const EMPTY_TOPIC = '请输入创作主题或描述';
export const SENSITIVE_TOPIC = '检测到敏感内容，请修改主题后重试';

/** The warning that stops a run before any request, or null when the topic may go. */
export function topicProblem(values: FactoryValues): string | null {
  const topic = pickTopic(values);
  if (!topic) return null;
  if (!topic.trim()) return EMPTY_TOPIC;
  return screenInput(topic).length ? SENSITIVE_TOPIC : null;
}
