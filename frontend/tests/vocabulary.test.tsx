import type { ReactElement } from 'react';
import { describe, expect, it } from 'vitest';
import { render } from '@testing-library/react';
import VocabTag from '@/components/VocabTag';
import { TICKET_STATES } from '@/lib/endpoints/tickets';
import { HUMAN_STATES, humanState } from '@/lib/humans/labels';
import { LOGIN_ACTIONS, loginActionLabel, loginStateLabel } from '@/lib/loginLogs/rules';
import { downloadState } from '@/lib/materials/rules';
import { categoryLabel } from '@/lib/tickets/rules';
import { vocabLabel } from '@/lib/vocabulary';

describe('vocabulary labels', () => {
  it.each([
    ['customer category', categoryLabel('digital_human'), '数字人'],
    ['request-only category', categoryLabel('subscription'), '套餐订阅'],
    ['unknown category as it came', categoryLabel('weird'), 'weird'],
    ['first vocabulary that knows the value', vocabLabel('ready', [], [{ value: 'ready', label: '可用' }]), '可用'],
    ['sign-out for anything but a sign-in', loginActionLabel('expired'), '登出'],
    ['failure for anything but success', loginStateLabel('blocked'), '失败'],
    ['a download time marks a material downloaded', downloadState({ downloadedAt: '2026-01-01T00:00:00Z' }), 'downloaded'],
    ['no download time: not downloaded', downloadState({ downloadedAt: null }), 'undownloaded'],
  ])('%s', (_name, got, expected) => {
    expect(got).toBe(expected);
  });

  it('an unknown human state keeps its text with the default colour', () => {
    expect(humanState('archived')).toEqual({ text: 'archived', color: 'default' });
    expect(humanState('active')).toEqual({ text: '可用', color: 'success' });
  });
});

describe('vocabulary tag', () => {
  const tag = (ui: ReactElement) => render(ui).container.querySelector('.ant-tag')!;

  it.each([
    ['a known value with its label and colour', <VocabTag key="a" vocabulary={TICKET_STATES} value="resolved" />, '已解决', 'ant-tag-green'],
    ['an unknown value as it came, uncoloured', <VocabTag key="b" vocabulary={TICKET_STATES} value="lost" />, 'lost', null],
    ['an unknown value with the fallback entry', <VocabTag key="c" vocabulary={LOGIN_ACTIONS} value="expired" fallback={LOGIN_ACTIONS[1]} />, '登出', 'ant-tag-orange'],
    ['status colours of antd', <VocabTag key="d" vocabulary={HUMAN_STATES} value="training" />, '训练中', 'ant-tag-processing'],
  ])('%s', (_name, ui, text, colourClass) => {
    const el = tag(ui);
    expect(el.textContent).toBe(text);
    const classes = Array.from(el.classList).filter((c) => /^ant-tag-(?!borderless)/.test(c));
    if (colourClass) expect(classes).toContain(colourClass);
    else expect(classes.filter((c) => !c.startsWith('ant-tag-has'))).toEqual([]);
  });
});
