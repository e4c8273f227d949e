import { describe, expect, it } from 'vitest';
import { listOf, rowsOf } from '@/lib/lists';

const a = { id: 1 };
const b = { id: 2 };

describe('list answers', () => {
  it.each([
    ['a bare list', [a, b], [], [a, b], 2],
    ['a page', { list: [a], total: 7 }, [], [a], 7],
    ['a page without a total', { list: [a, b] }, [], [a, b], 2],
    ['a record naming its list', { jobs: [a], total: 3 }, ['jobs'], [a], 3],
    ['`list` before the named member', { list: [a], jobs: [b] }, ['jobs'], [a], 1],
    ['the first named member that is a list', { items: 'x', data: [b] }, ['items', 'data'], [b], 1],
    ['a total that is not a number', { list: [a], total: '9' }, [], [a], 1],
    ['a member that is not asked for', { jobs: [a] }, [], [], 0],
    ['a list member that is not a list', { list: { id: 1 } }, [], [], 0],
    ['null', null, [], [], 0],
    ['undefined', undefined, [], [], 0],
    ['a text', 'oops', [], [], 0],
  ])('%s', (_, answer, members, rows, total) => {
    expect(listOf(answer, ...members)).toEqual(rows);
    expect(rowsOf(answer, ...members)).toEqual({ rows, total });
  });
});
