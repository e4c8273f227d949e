import { beforeEach, describe, expect, it } from 'vitest';
import { addHistoryEntry, loadHistory, mergeHistory, removeHistoryEntry, withoutPending, type HistoryEntry } from '@/lib/factory/history';
import { fromHistoryContent, historyContent } from '@/lib/factory/collect';

const entry = (id: string, extra: Partial<HistoryEntry> = {}): HistoryEntry => ({
  id,
  category: 'xiaohongshu',
  content: '正文',
  config: {},
  timestamp: 1_000_000,
  status: 'success',
  provider: '',
  model: '',
  ...extra,
});

// A platform stand-in with answers released by the test.
function platform() {
  const deleted: string[] = [];
  let answer!: (id: string) => void;
  const post = () => new Promise<string>((resolve) => (answer = resolve));
  const remove = async (id: string) => {
    deleted.push(id);
  };
  return { deleted, post, remove, answer: (id: string) => answer(id) };
}

const settle = () => new Promise((r) => setTimeout(r, 0));

beforeEach(() => localStorage.clear());

describe('one history row per run', () => {
  it('the platform id replaces the local one once it answers', async () => {
    const p = platform();
    const lists: HistoryEntry[][] = [];
    addHistoryEntry(entry('gen_1'), p.post, (l) => lists.push(l));
    expect(loadHistory().map((e) => e.id)).toEqual(['gen_1']);
    p.answer('41');
    await settle();
    expect(loadHistory().map((e) => e.id)).toEqual(['41']);
    expect(lists.at(-1)!.map((e) => e.id)).toEqual(['41']);
  });

  it.each([
    ['before the platform answered', true],
    ['after the platform answered', false],
  ])('deleting %s removes the platform copy too, and never sends a local id', async (_when, early) => {
    const p = platform();
    addHistoryEntry(entry('gen_2'), p.post);
    if (!early) {
      p.answer('42');
      await settle();
    }
    removeHistoryEntry(early ? 'gen_2' : '42', p.remove);
    if (early) p.answer('42');
    await settle();
    expect(p.deleted).toEqual(['42']);
    expect(loadHistory()).toEqual([]);
  });

  it('a local entry kept by an older page gives way to its platform copy when merging', () => {
    const server = [{ id: 7, category: 'xiaohongshu', content: '正文', status: 'success', createdAt: new Date(1_000_000 + 3000).toISOString() }];
    const merged = mergeHistory([entry('gen_1'), entry('gen_9', { content: '别的' })], server);
    expect(merged.map((e) => e.id)).toEqual(['7', 'gen_9']);
  });
});

describe('history content', () => {
  it('carries media as address lines and gives them back apart from the text', () => {
    const content = historyContent({ texts: ['第一段', '第二段'], images: ['/uploads/7/a.png'], videos: ['/uploads/7/v.mp4'] });
    expect(content).toBe('第一段\n\n---\n\n第二段\n\n[图片1] /uploads/7/a.png\n[视频1] /uploads/7/v.mp4');
    expect(fromHistoryContent(content)).toEqual({ text: '第一段\n\n---\n\n第二段', images: ['/uploads/7/a.png'], videos: ['/uploads/7/v.mp4'] });
  });

  it('drops inline data addresses of older entries from the text', () => {
    const old = '正文\n[图片1] data:image/jpeg;base64,/9j/4AAQSkZJRg==\n结尾 data:image/png;base64,iVBORw0KGgo=';
    expect(fromHistoryContent(old)).toEqual({ text: '正文\n\n结尾', images: [], videos: [] });
  });
});

describe('pending saves', () => {
  it('a record saved by hand leaves the pending list, the others stay', () => {
    const a = { title: 'A', type: 'xiaohongshu', content: '正文', images: ['/uploads/7/a.png'] };
    const b = { title: 'B', type: 'xiaohongshu', content: '正文', images: [] };
    expect(withoutPending([a, b], { ...a, images: ['/uploads/7/a.png'] })).toEqual([b]);
  });
});
