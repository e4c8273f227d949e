import { afterEach, describe, expect, it } from 'vitest';
import { screenContent } from '@/ai/contentScreen';
import { getTemplate } from '@/ai/templates';
import { CONTENT_TYPES, LANDING_CARDS, initialValues, templateFor, type FactoryValues } from '@/lib/factory/contentTypes';
import { costEstimate } from '@/lib/factory/cost';
import {
  HISTORY_KEY,
  PENDING_KEY,
  appendPending,
  loadHistory,
  loadPending,
  mergeHistory,
  prependHistory,
  retryPending,
  saveHistory,
  type HistoryEntry,
  type MaterialRecord,
} from '@/lib/factory/history';
import { isPlatformUpload } from '@/lib/factory/calls';
import { EMPTY_TOPIC, SENSITIVE_TOPIC, pickTopic, screenInput, topicProblem } from '@/lib/factory/screen';
import { isVideoFile } from '@/lib/factory/uploads';
import { deriveViral, parseViralReply, ratingColor, ratingFor } from '@/lib/factory/viral';

afterEach(() => window.localStorage.clear());

describe('content types', () => {
  it('landing grid has the twelve cards in order, only the last one coming soon', () => {
    expect(LANDING_CARDS.map((c) => c.title)).toEqual([
      '小红书图文', '图片生成', '电商详情页', '短视频', '智能剪辑', '企业宣传视频',
      '产品宣传视频', '探店视频', '萌宠卡通短视频', '数字人短视频', '真人MV视频', 'AI漫剧/短剧',
    ]);
    expect(LANDING_CARDS.filter((c) => c.comingSoon).map((c) => c.category)).toEqual(['ai-comic']);
  });

  it('every card and content type runs a registered template; unknown ones run the short video', () => {
    for (const category of [...LANDING_CARDS.map((c) => c.category), ...Object.keys(CONTENT_TYPES)]) {
      expect(getTemplate(templateFor(category)), category).toBeDefined();
    }
    expect(templateFor('xiaohongshu')).toBe('xiaohongshu');
    expect(templateFor('ai-comic')).toBe('shortVideo');
    expect(templateFor('nonsense')).toBe('shortVideo');
  });

  it('flags and initial values follow the kind', () => {
    expect(CONTENT_TYPES['digital-human']).toMatchObject({ needUpload: false, needImageUrl: true, needDuration: true });
    expect(CONTENT_TYPES.xiaohongshu).toMatchObject({ needUpload: true, needDuration: false, needWordCount: true });
    expect(initialValues('short-video').size).toBe('1920x1080');
    expect(initialValues('xiaohongshu')).toMatchObject({ size: '1024x1024', voiceover: 'female-mandarin', bgm: 'dynamic' });
  });
});

describe('topic and input screen', () => {
  it.each<[FactoryValues, string]>([
    [{ topic: 'A', description: 'B' }, 'A'],
    [{ description: 'B', productName: 'C' }, 'B'],
    [{ productName: 'C', theme: 'D' }, 'C'],
    [{ theme: 'D' }, 'D'],
    [{ theme: 7 }, ''],
  ])('%j → %s', (values, topic) => {
    expect(pickTopic(values)).toBe(topic);
  });

  it.each<[string, string | null]>([
    ['上海新开的赌场探店', SENSITIVE_TOPIC],
    ['纳粹历史科普', SENSITIVE_TOPIC],
    ['种族之间的歧视问题', SENSITIVE_TOPIC],
    ['未成年人的性教育', SENSITIVE_TOPIC],
    ['   ', EMPTY_TOPIC],
    ['春季护肤小技巧', null],
  ])('%s → %s', (description, problem) => {
    expect(topicProblem({ description })).toBe(problem);
  });

  it('the page refuses 纳粹 although the pipeline screen lets it pass', () => {
    expect(screenContent('纳粹')).toEqual([]);
    expect(screenInput('纳粹')).not.toEqual([]);
    expect(screenInput('歧视种族')).toEqual([]);
  });
});

describe('viral rating', () => {
  it.each([
    [40, 'S级——极高爆款潜力', 'green'],
    [32, 'S级——极高爆款潜力', 'green'],
    [26, 'A级——较强爆款潜力', 'green'],
    [25, 'B级——中等潜力', 'orange'],
    [20, 'B级——中等潜力', 'orange'],
    [19, 'C级——需重新策划', 'default'],
  ])('%i → %s (%s)', (score, rating, color) => {
    expect(ratingFor(score)).toBe(rating);
    expect(ratingColor(score)).toBe(color);
  });

  it('reads the fenced block, else the outer braces, and derives the tips', () => {
    const json = '{"geneAnalysis":{"hooks":["a","b","c","d"],"emotions":["好奇","焦虑"],"structure":"反转","keywords":["k1"]},"viralScore":{"total":27}}';
    const fenced = parseViralReply('前言```json\n' + json + '\n```尾巴 {x}');
    const bare = parseViralReply('好的：' + json + ' 完');
    expect(fenced).toEqual(bare);
    expect(deriveViral(fenced!)).toEqual({
      score: 27,
      rating: 'A级——较强爆款潜力',
      tips: ['爆款Hook：a / b / c', '情绪驱动：好奇、焦虑', '结构节奏：反转'],
      keywords: ['k1'],
    });
    expect(parseViralReply('没有JSON')).toBeNull();
    expect(deriveViral({}).score).toBe(0);
  });
});

describe('cost estimate', () => {
  it.each([
    [1668, '估算成本 ≈ ¥0.0010'],
    [1600, ''],
    [0, ''],
    [100000, '估算成本 ≈ ¥0.0600'],
  ])('%i characters → %j', (n, text) => {
    expect(costEstimate(n)).toBe(text);
  });
});

function entry(i: number, status: HistoryEntry['status'] = 'success'): HistoryEntry {
  return { id: `gen_${i}`, category: 'xiaohongshu', content: `c${i}`, config: {}, timestamp: i, status, provider: '', model: '' };
}

describe('history', () => {
  it('keeps fifty: a 51st pushes out the oldest, also through storage', () => {
    let list: HistoryEntry[] = [];
    for (let i = 1; i <= 51; i++) list = prependHistory(list, entry(i));
    expect(list).toHaveLength(50);
    expect(list[0].id).toBe('gen_51');
    expect(list.at(-1)!.id).toBe('gen_2');
    saveHistory([...list, entry(0)]);
    expect(JSON.parse(window.localStorage.getItem(HISTORY_KEY)!)).toHaveLength(50);
    expect(loadHistory()).toEqual(list);
  });

  it('merges server entries after the local ones, skipping ids held locally', () => {
    const local = [entry(3), entry(2)];
    const server = [
      { id: 'gen_2', category: 'x', content: 'server copy', createdAt: '2026-01-01T00:00:00Z', status: 'success' },
      { id: 'srv1', category: 'image-generation', content: 'i', createdAt: '2026-01-02T00:00:00Z', status: 'failed' },
      { id: 'srv2', category: 'short-video', content: 'v', status: 'pending', config: '{"description":"夜景"}' },
    ];
    const merged = mergeHistory(local, server, 99);
    expect(merged.map((e) => e.id)).toEqual(['gen_3', 'gen_2', 'srv1', 'srv2']);
    expect(merged[1].content).toBe('c2');
    expect(merged[2]).toMatchObject({ status: 'failed', timestamp: Date.parse('2026-01-02T00:00:00Z') });
    expect(merged[3]).toMatchObject({ status: 'success', timestamp: 99, config: { description: '夜景' } });
    const many = Array.from({ length: 60 }, (_, i) => ({ id: `s${i}`, createdAt: i }));
    expect(mergeHistory(local, many)).toHaveLength(50);
  });
});

function material(i: number): MaterialRecord {
  return { title: `t${i}`, type: 'xiaohongshu', content: `c${i}`, images: [] };
}

describe('pending saves', () => {
  it('keeps only the newest twenty', () => {
    let list: MaterialRecord[] = [];
    for (let i = 1; i <= 21; i++) list = appendPending(list, material(i));
    expect(list).toHaveLength(20);
    expect(list[0].title).toBe('t2');
    expect(list.at(-1)!.title).toBe('t21');
  });

  it('six stored records: five are posted in order, one remains', async () => {
    window.localStorage.setItem(PENDING_KEY, JSON.stringify([1, 2, 3, 4, 5, 6].map(material)));
    const posted: string[] = [];
    const { posted: n, remaining } = await retryPending(loadPending(), async (r) => posted.push(r.title));
    expect(n).toBe(5);
    expect(posted).toEqual(['t1', 't2', 't3', 't4', 't5']);
    expect(remaining.map((r) => r.title)).toEqual(['t6']);
  });

  it('a failing save stops the round and keeps it and everything after it', async () => {
    const list = [1, 2, 3].map(material);
    const result = await retryPending(list, async (r) => {
      if (r.title === 't2') throw new Error('down');
    });
    expect(result).toEqual({ posted: 1, remaining: [material(2), material(3)] });
  });
});

describe('media the platform may work on', () => {
  const P = 'http://127.0.0.1:8787';
  it.each([
    ['/uploads/7/a.mp4', 7, true],
    [`${P}/uploads/7/a.mp4`, '7', true],
    [`${P}/uploads/7/a.mp4?x=1`, 7, true],
    [`${P}/uploads/7/a.mp4`, undefined, true],
    [`${P}/uploads/8/a.mp4`, 7, false],
    ['http://127.0.0.1:9999/uploads/7/a.mp4', 7, false],
    ['https://cdn.example.com/uploads/7/a.mp4', 7, false],
    [`${P}/uploads/support/qr.png`, undefined, false],
    [`${P}/uploads/7/../8/a.mp4`, 7, false],
    [`${P}/uploads/7/sub/a.mp4`, 7, false],
    [`${P}/api/uploads/7/a.mp4`, 7, false],
    ['data:audio/mpeg;base64,AAAA', 7, false],
    ['', 7, false],
  ])('%s of user %s is an own upload: %s', (url, user, own) => {
    expect(isPlatformUpload(url, P, user)).toBe(own);
  });

  it.each([
    [{ uid: '1', name: 'a.MP4' }, true],
    [{ uid: '1', name: 'clip.mov', url: '/uploads/7/x.mov' }, true],
    // The platform names a stored file by its content.
    [{ uid: '1', name: 'holiday', url: '/uploads/7/x.webm?v=1' }, true],
    [{ uid: '1', name: 'raw', type: 'video/quicktime' }, true],
    [{ uid: '1', name: 'cover.png', url: '/uploads/7/x.png' }, false],
    [{ uid: '1', name: 'brief.pdf' }, false],
    [{ uid: '1', name: 'mp4.txt' }, false],
  ])('%j is a video: %s', (file, video) => {
    expect(isVideoFile(file)).toBe(video);
  });
});
