// @vitest-environment node
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import path from 'node:path';
import { build } from 'esbuild';
import { chromium, type Browser, type Page } from 'playwright-core';

// The mark draws on a canvas, so it runs in a real browser.
let browser: Browser;
let page: Page;

beforeAll(async () => {
  const bundle = await build({
    entryPoints: [path.resolve(__dirname, '../imageMark.ts')],
    bundle: true,
    write: false,
    format: 'iife',
    globalName: 'imageMark',
    target: 'es2020',
  });
  browser = await chromium.launch({
    executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu'],
  });
  page = await browser.newPage();
  await page.setContent('<!doctype html><html><body></body></html>');
  await page.addScriptTag({ content: bundle.outputFiles[0].text });
}, 60000);

afterAll(async () => {
  await browser?.close();
});

interface Probe {
  marked: boolean;
  jpeg: boolean;
  size: [number, number];
  dark: (x: number, y: number) => boolean;
  light: (x: number, y: number) => boolean;
}

async function markWhiteImage(width: number, height: number): Promise<Probe> {
  const result = await page.evaluate(
    async ([w, h]) => {
      const source = document.createElement('canvas');
      source.width = w;
      source.height = h;
      const sctx = source.getContext('2d')!;
      sctx.fillStyle = '#ffffff';
      sctx.fillRect(0, 0, w, h);
      const { url, marked } = await (globalThis as any).imageMark.markImage(source.toDataURL('image/png'));
      const img = new Image();
      await new Promise((resolve, reject) => {
        img.onload = resolve;
        img.onerror = reject;
        img.src = url;
      });
      const out = document.createElement('canvas');
      out.width = img.naturalWidth;
      out.height = img.naturalHeight;
      const octx = out.getContext('2d')!;
      octx.drawImage(img, 0, 0);
      const data = Array.from(octx.getImageData(0, 0, out.width, out.height).data);
      return { url: url.slice(0, 23), marked, width: out.width, height: out.height, data };
    },
    [width, height],
  );
  const luma = (x: number, y: number) => {
    const i = (y * result.width + x) * 4;
    return (result.data[i] + result.data[i + 1] + result.data[i + 2]) / 3;
  };
  return {
    marked: result.marked,
    jpeg: result.url === 'data:image/jpeg;base64,',
    size: [result.width, result.height],
    dark: (x, y) => luma(x, y) < 150,
    light: (x, y) => luma(x, y) > 220,
  };
}

describe('image mark', () => {
  it.each([
    // width, font, margin: label height is round(1.9 × font)
    [1000, 28, 20],
    [400, 18, 14],
  ])('%i px wide: %i px font, %i px margin', async (width, font, margin) => {
    const height = 300;
    const probe = await markWhiteImage(width, height);
    expect([probe.marked, probe.jpeg, probe.size]).toEqual([true, true, [width, height]]);
    const labelH = Math.round(1.9 * font);
    const bottom = height - margin;
    const top = bottom - labelH;
    const right = width - margin;
    const midY = Math.round((top + bottom) / 2);
    // Right edge: label just inside, margin just outside.
    expect(probe.dark(right - 4, midY)).toBe(true);
    expect(probe.light(right + 3, midY)).toBe(true);
    // Bottom and top edges, away from the rounded ends and the text.
    const x = right - Math.round(labelH / 2) - 2;
    expect(probe.dark(x, bottom - 3)).toBe(true);
    expect(probe.light(x, bottom + 3)).toBe(true);
    expect(probe.dark(x, top + 3)).toBe(true);
    expect(probe.light(x, top - 3)).toBe(true);
    // The rest of the picture is untouched.
    expect(probe.light(5, 5)).toBe(true);
  }, 30000);

  it('leaves an address that cannot be fetched as it came', async () => {
    const out = await page.evaluate(() => (globalThis as any).imageMark.markImage('http://127.0.0.1:1/none.png'));
    expect(out).toEqual({ url: 'http://127.0.0.1:1/none.png', marked: false });
  });
});
