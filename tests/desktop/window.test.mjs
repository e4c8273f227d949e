// The real window: size, title, the embedded start page, and storage that survives a restart.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { Display, Driver, Profile, waitFor } from './harness.mjs';
import { screenshot } from './page_helpers.mjs';

let display;
let profile;
let driver;

before(async () => {
  display = await Display.start();
  profile = new Profile();
  driver = await Driver.start(display, profile);
});

after(async () => {
  await driver?.stop();
  await display?.stop();
  profile?.remove();
});

test('opens one 1440 × 900 window titled LumoraAI showing the embedded start page', async () => {
  const session = await driver.launch();
  try {
    const [win] = await waitFor(() => display.windows('LumoraAI').filter((w) => display.isViewable(w.id)), { what: 'main window' });
    assert.equal(display.windows('LumoraAI').filter((w) => display.isViewable(w.id)).length, 1, 'one window on screen');
    assert.deepEqual([win.width, win.height], [1440, 900]);
    // Centred on the 1920 × 1080 screen (the frame may shift it by its border).
    assert.ok(Math.abs(win.x + win.width / 2 - 960) <= 20, `x ${win.x}`);
    // The application icon, the default size first, a larger one for bigger views (GDK
    // leaves out what X would find too large).
    const icons = display.x('xprop', ['-id', win.id, '_NET_WM_ICON']).match(/Icon \(\d+ x \d+\)/g);
    assert.deepEqual(icons?.slice(0, 2), ['Icon (32 x 32)', 'Icon (128 x 128)']);

    // The start page hands visitors without a session to the sign-in page at once, so the
    // page read here is the one it hands on to, served by the same bundle.
    await session.waitForPath('/login/');
    await waitFor(() => session.run('return document.querySelectorAll("input").length >= 2'), { what: 'sign-in form' });
    const url = new URL(await session.url());
    assert.equal(url.protocol, 'lumora:');
    assert.equal(await session.title(), 'LumoraAI - 智能商业平台');
    const page = await session.run(`return {
      lang: document.documentElement.lang,
      hasApi: typeof window.__LUMORA__ === 'object',
      styled: getComputedStyle(document.body).margin,
      scripts: document.scripts.length,
    }`);
    assert.equal(page.lang, 'zh-CN');
    assert.equal(page.hasApi, true);
    assert.ok(page.scripts > 0, 'the bundle served its scripts');
  } finally {
    await session.close();
  }
});

test('web storage written by a page survives a restart', async () => {
  const first = await driver.launch();
  const stamp = `kept-${Date.now()}`;
  try {
    // Written where the start page has handed on to, not on the page it is leaving.
    await first.settled();
    await first.run('localStorage.setItem("restart-check", arguments[0])', stamp);
  } finally {
    await first.close();
  }
  // WebKit writes local storage to disk a moment after the change, at the latest as it ends.
  await profile.written(stamp);
  const second = await driver.launch();
  try {
    await second.settled();
    assert.equal(await second.run('return localStorage.getItem("restart-check")'), stamp);
  } finally {
    await second.close();
  }
});

const glStack = /libLLVM|libEGL_mesa|libGLX_mesa|_dri\.so/;

test('the window process carries no GL stack; the web process gets one and an untouched environment', async () => {
  const session = await driver.launch();
  try {
    await session.waitForPath('/login/');
    await waitFor(() => session.run(`return performance.getEntriesByType('paint').some((e) => e.name === 'first-contentful-paint')`),
      { what: 'the sign-in page painted' });
    const [host] = profile.running('/lumora_desktop');
    const [web] = profile.running('/WebKitWebProcess');
    assert.ok(host && web, 'the app and its web process run');
    assert.doesNotMatch(readFileSync(`/proc/${host}/maps`, 'utf8'), glStack);
    assert.match(readFileSync(`/proc/${web}/maps`, 'utf8'), glStack, 'the web process has EGL');
    const env = readFileSync(`/proc/${web}/environ`, 'utf8').split('\0');
    assert.deepEqual(env.filter((v) => /^(GDK_GL|__EGL_VENDOR_LIBRARY_DIRS)=/.test(v)), []);
  } finally {
    await session.close();
  }
});

const shownWindow = () => waitFor(() => display.windows('LumoraAI').find((w) => display.isViewable(w.id)), { what: 'main window' });

// A link or button of the page by its text, clicked as WebDriver clicks it.
async function clickText(session, xpath) {
  const element = await waitFor(() => session.cmd('POST', '/element', { using: 'xpath', value: xpath }), { what: xpath });
  await session.cmd('POST', `/element/${Object.values(element)[0]}/click`, {});
}

async function headingIs(session, text) {
  await waitFor(async () => (await session.run('return document.querySelector("h1")?.textContent')) === text, { what: `heading ${text}` });
}

test('Ctrl+＋, Ctrl+－ and Ctrl+0 zoom the page; the zoom holds across pages for the run only', async () => {
  let base;
  const session = await driver.launch();
  try {
    await session.waitForPath('/login/');
    const win = await shownWindow();
    // The page's width in CSS pixels shrinks as the zoom grows: 1440 wide at 100 %.
    base = await session.run('return window.innerWidth');
    const zoomIs = (level, what) => waitFor(async () => Math.abs(base / (await session.run('return window.innerWidth')) - level) < 0.02,
      { what: `zoom ${level} ${what}` });
    for (const [key, level] of [['ctrl+plus', 1.1], ['ctrl+equal', 1.25], ['ctrl+minus', 1.1], ['ctrl+0', 1],
      ['ctrl+minus', 0.9], ['ctrl+KP_Add', 1], ['ctrl+KP_Subtract', 0.9]]) {
      display.keys(win.id, key);
      await zoomIs(level, `after ${key}`);
    }
    display.keys(win.id, 'ctrl+plus', 'ctrl+plus', 'ctrl+plus', 'ctrl+plus');
    await zoomIs(1.5, 'after four steps up');
    screenshot(display, 'window-zoom-150');

    // WebDriver's clicks miss on a zoomed page; the next page is reached by address.
    await session.navigate(new URL('/terms/', await session.url()).href);
    await headingIs(session, '服务条款');
    await zoomIs(1.5, 'on the next page');
  } finally {
    await session.close();
  }
  // A new run starts at 100 %.
  const again = await driver.launch();
  try {
    await again.waitForPath('/login/');
    assert.equal(await again.run('return window.innerWidth'), base);
  } finally {
    await again.close();
  }
});

test('the legal pages opened from the sign-in page lead back to it with 返回', async () => {
  const session = await driver.launch();
  try {
    await session.waitForPath('/login/');
    for (const title of ['服务条款', '隐私政策']) {
      await clickText(session, `//a[normalize-space(.)='${title}']`);
      await headingIs(session, title);
      assert.equal(await session.title(), `${title} - LumoraAI`);
      screenshot(display, `window-${title}`);
      await clickText(session, "//button[normalize-space(.)='返回']");
      await session.waitForPath('/login/');
      await waitFor(() => session.run('return !!document.querySelector("form[name=password-login]")'), { what: 'sign-in form back' });
    }
  } finally {
    await session.close();
  }
});
