import { describe, expect, it } from 'vitest';
// @ts-expect-error: a build script in plain JavaScript
import { hoistStartRedirect } from '../scripts/hoist-start-redirect.mjs';

const REDIRECT = '<script id="start-redirect">location.replace("/login/")</script>';
const HEAD_START = '<!DOCTYPE html><html lang="zh-CN"><head><meta charSet="utf-8"/>';
const FRAMEWORK = '<link rel="stylesheet" href="/_next/static/css/a.css"/><script src="/_next/static/chunks/b.js" async=""></script>';

describe('hoistStartRedirect', () => {
  it.each([
    ['moves the script ahead of the stylesheet, right after the character set',
      `${HEAD_START}${FRAMEWORK}<title>t</title>${REDIRECT}</head><body></body></html>`,
      `${HEAD_START}${REDIRECT}${FRAMEWORK}<title>t</title></head><body></body></html>`],
    ['leaves a page that is already in order as it is',
      `${HEAD_START}${REDIRECT}${FRAMEWORK}</head><body></body></html>`,
      `${HEAD_START}${REDIRECT}${FRAMEWORK}</head><body></body></html>`],
    ['leaves a page without the script unchanged',
      `${HEAD_START}${FRAMEWORK}</head><body><script>x()</script></body></html>`,
      `${HEAD_START}${FRAMEWORK}</head><body><script>x()</script></body></html>`],
  ])('%s', (_, page, expected) => {
    expect(hoistStartRedirect(page)).toBe(expected);
  });
});
