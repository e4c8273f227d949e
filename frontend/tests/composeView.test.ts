import { describe, expect, it } from 'vitest';
import { composeLine, composePercent, toProgress } from '@/lib/factory/composeView';

describe('composition progress as shown', () => {
  it.each([
    ['halfway with time left', { processedSeconds: 10, totalSeconds: 20, remainingSeconds: 12.4 }, 50, '已合成 10 秒 / 共 20 秒，预计还需 12 秒'],
    ['length not yet known', { processedSeconds: 3, totalSeconds: null, remainingSeconds: null }, 0, '已合成 3 秒，正在估算剩余时间'],
    ['minutes', { processedSeconds: 75, totalSeconds: 600, remainingSeconds: 120 }, 12, '已合成 1 分 15 秒 / 共 10 分钟，预计还需 2 分钟'],
    ['past the end', { processedSeconds: 21, totalSeconds: 20, remainingSeconds: 0 }, 100, '已合成 21 秒 / 共 20 秒，预计还需 0 秒'],
  ])('%s', (_name, record, percent, line) => {
    const p = toProgress(record);
    expect(composePercent(p)).toBe(percent);
    expect(composeLine(p)).toBe(line);
  });

  it.each([
    ['nothing', null],
    ['no time', { totalSeconds: 20 }],
    ['time as text', { processedSeconds: '3' }],
  ])('%s is no progress', (_name, record) => {
    expect(toProgress(record)).toBeNull();
    expect(composeLine(null)).toBe('正在启动 FFmpeg...');
  });
});
