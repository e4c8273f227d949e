import { describe, expect, it } from 'vitest';
// @ts-expect-error: a build script in plain JavaScript
import { hoistExportStyles, hoistStartRedirect } from '../scripts/order-heads.mjs';

const REDIRECT = '<script id="start-redirect">location.replace("/login/")</script>';
const HEAD_START = '<!DOCTYPE html><html lang="zh-CN"><head><meta charSet="utf-8"/>';
const FRAMEWORK = '<link rel="stylesheet" href="/_next/static/css/a.css"/><script src="/_next/static/chunks/b.js" async=""></script>';
const ANTD = '<style data-antd-export="" data-rc-order="prepend">.ant-btn{color:red}</style>';
const ANTD_LATER = '<style data-antd-export="" data-rc-order="prepend">.ant-input{color:blue}</style>';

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

describe('hoistExportStyles', () => {
  it.each([
    ['moves every exported antd style, in order, ahead of the site stylesheet',
      `${HEAD_START}${FRAMEWORK}<title>t</title>${ANTD}${ANTD_LATER}</head><body></body></html>`,
      `${HEAD_START}${ANTD}${ANTD_LATER}${FRAMEWORK}<title>t</title></head><body></body></html>`],
    ['leaves styles of other origins where they are',
      `${HEAD_START}${FRAMEWORK}<style>.own{}</style>${ANTD}</head><body></body></html>`,
      `${HEAD_START}${ANTD}${FRAMEWORK}<style>.own{}</style></head><body></body></html>`],
    ['leaves a page without exported styles unchanged',
      `${HEAD_START}${FRAMEWORK}</head><body></body></html>`,
      `${HEAD_START}${FRAMEWORK}</head><body></body></html>`],
  ])('%s', (_, page, expected) => {
    expect(hoistExportStyles(page)).toBe(expected);
  });

  it('keeps the start redirect first when both are ordered as the build does', () => {
    const page = `${HEAD_START}${FRAMEWORK}${REDIRECT}${ANTD}</head><body></body></html>`;
    expect(hoistStartRedirect(hoistExportStyles(page))).toBe(
      `${HEAD_START}${REDIRECT}${ANTD}${FRAMEWORK}</head><body></body></html>`);
  });
});
