// Reading image addresses, narration, picture text and video prompts out of a
// pipeline's working text.

const URL_BODY = '[^\\s"\'<>（）()【】，。；、]+';
const HTTP_URL = new RegExp(`https?://${URL_BODY}`, 'gi');

function firstUrl(text: string): string | undefined {
  const m = text.match(new RegExp(`https?://${URL_BODY}`, 'i'));
  return m ? m[0] : undefined;
}

/** Image addresses in reading order, the enhanced image first, no repeats. */
export function extractImageUrls(text: string): string[] {
  const value = String(text ?? '');
  const found: string[] = [];
  const add = (url: string | undefined) => {
    if (url && !found.includes(url)) found.push(url);
  };
  for (const m of value.matchAll(new RegExp(`\\[图片\\d+\\]\\s*(https?://${URL_BODY})`, 'gi'))) add(m[1]);
  for (const m of value.matchAll(/【生成图片[^】]*】[^\n]*\n([\s\S]*?)(?:\n\s*\n|$)/g)) {
    for (const u of m[1].match(HTTP_URL) ?? []) add(u);
  }
  const selected = value.match(new RegExp(`选中图片\\d+\\s*[:：]\\s*(https?://${URL_BODY})`, 'i'));
  if (selected) add(selected[1]);
  const enhanced = value.match(new RegExp(`\\[增强图片\\]\\s*(https?://${URL_BODY})`, 'i'));
  if (enhanced) {
    const i = found.indexOf(enhanced[1]);
    if (i >= 0) found.splice(i, 1);
    found.unshift(enhanced[1]);
  }
  return found;
}

/** The spoken part of a text: no addresses, media tags or 【…】 blocks. */
export function extractNarration(text: string): string {
  const cleaned = String(text ?? '')
    .replace(/(?:https?:\/\/|data:)[^\s"'<>]+/gi, '')
    .replace(/\[(?:图片|视频|数字人视频|生成图片|择优结果|增强图片)[^\]]*\]/g, '')
    .replace(/【[^】]*】/g, '');
  const joined = cleaned
    .split('\n')
    .map((line) => line.trim())
    .filter((line) => line !== '')
    .join(' ');
  return joined ? joined.slice(0, 500) : '暂无配音文本';
}

function withoutMedia(text: string): string {
  return String(text ?? '')
    .replace(/(?:https?:\/\/|data:)[^\s"'<>]+/gi, '')
    .replace(/\[图片\d+\]|\[视频\]/g, '');
}

/** What the picture should show, taken from prompts or descriptions in the text. */
export function extractPictureText(text: string): string {
  const value = String(text ?? '');
  const prompt = value.match(/(?:正向prompt|正向提示词|Prompt)\s*[:：]\s*([^\n]*\S[^\n]*)/i);
  if (prompt) return prompt[1].trim().slice(0, 800);
  const described = value.match(/(?:图片描述|画面描述|视觉描述)\s*[:：]\s*([\s\S]*?)(?:\n\s*\n|$)/);
  if (described && described[1].trim()) return described[1].trim().slice(0, 800);
  return withoutMedia(value).trim().slice(-500);
}

/** The shot script for a video job, or the cleaned text when there is none. */
export function extractVideoPromptBase(text: string): string {
  const value = String(text ?? '');
  const script = value.match(/(?:分镜脚本|视频脚本|Video Script)\s*[:：]([\s\S]*?)(?=###|---|【|$)/i);
  if (script && script[1].trim()) return script[1].trim().slice(0, 1000);
  const lines = value.split('\n');
  const blocks: string[] = [];
  for (let i = 0; i < lines.length && blocks.length < 6; i++) {
    if (/^\s*【镜头\d+[^】]*】/.test(lines[i])) {
      const block = [lines[i]];
      for (let j = i + 1; j < lines.length && j <= i + 3 && !/^\s*【镜头\d+/.test(lines[j]); j++) block.push(lines[j]);
      blocks.push(block.join('\n').trim());
    }
  }
  if (blocks.length) return blocks.join('\n').slice(0, 1000);
  return withoutMedia(value.replace(/【生成图片[^】]*】[\s\S]*?(?:\n\s*\n|$)/g, '\n'))
    .replace(/\[[^\]]*\]/g, '')
    .split('\n')
    .map((line) => line.trim())
    .join('\n')
    .replace(/\n{3,}/g, '\n\n')
    .trim()
    .slice(0, 800);
}
