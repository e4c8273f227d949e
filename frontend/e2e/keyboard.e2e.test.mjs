// Keyboard alone: every stop shows where the focus is, a segmented control is one stop of
// visible options, and a customer gets from the sign-in page to a saved API key without a mouse.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { startHarness, DEMO_PASSWORD, PHONES } from './harness.mjs';
import { apiLogin, openPath, recordToasts, until, useSession } from './session.mjs';

let h;
before(async () => {
  h = await startHarness();
});
after(async () => {
  await h?.stop();
});

async function screenshot(page, name) {
  if (process.env.LUMORA_SCREENSHOT_DIR) await page.screenshot({ path: path.join(process.env.LUMORA_SCREENSHOT_DIR, name) });
}

const heading = (page, text) => page.locator('h1', { hasText: text }).first().waitFor();

/**
 * What has the keyboard's focus and where its ring is drawn: on the element itself or, for a
 * field inside a frame or an option's hidden radio, on the nearest of its three parents that
 * draws it. `ring` is null when nothing shows the focus.
 */
function readFocus() {
  const el = document.activeElement;
  const describe = (e) =>
    `${e.tagName.toLowerCase()}.${[...e.classList].join('.')} "${(e.getAttribute('aria-label') || e.textContent || e.getAttribute('placeholder') || '').trim().slice(0, 24)}"`;
  let ring = null;
  for (let e = el, up = 0; e && e !== document.body && up <= 3; e = e.parentElement, up++) {
    const s = getComputedStyle(e);
    const box = e.getBoundingClientRect();
    if (s.outlineStyle !== 'none' && parseFloat(s.outlineWidth) >= 2 && box.width > 0 && box.height > 0) {
      ring = { on: describe(e), width: s.outlineWidth };
      break;
    }
  }
  const box = el.getBoundingClientRect();
  return { what: el === document.body ? 'body' : describe(el), ring, size: [box.width, box.height] };
}

/** The focus state once the focused control has drawn its ring (some draw it a moment after focus). */
async function assertRing(page, where) {
  const drawn = await page
    .waitForFunction(`(${readFocus})().ring`, null, { timeout: 3000 })
    .then(() => true, () => false);
  const state = await page.evaluate(readFocus);
  assert.ok(drawn && state.ring, `${where}: the focus on ${state.what} is not visible`);
  return state;
}

/** Presses Tab (or Shift+Tab) until `reached` holds, asserting a visible ring at every stop. */
async function tabTo(page, reached, { back = false, limit = 30 } = {}) {
  const stops = [];
  for (let i = 0; i < limit; i++) {
    await page.keyboard.press(back ? 'Shift+Tab' : 'Tab');
    const at = await page.evaluate(readFocus);
    stops.push(at.what);
    if (at.what === 'body') continue;
    const state = await assertRing(page, `stop ${i + 1}`);
    if (await reached()) return state;
  }
  assert.fail(`${limit} presses of Tab did not reach the control; the stops were:\n${stops.join('\n')}`);
}

/** Presses a key that moves the focus and waits until it has moved: the menu moves it a frame later. */
async function moveFocus(page, key) {
  await page.evaluate(() => (window.__focusBefore = document.activeElement));
  await page.keyboard.press(key);
  await page.waitForFunction(() => document.activeElement !== window.__focusBefore, null, { timeout: 3000 });
}

const isFocused = (locator) => locator.evaluate((e) => e === document.activeElement);
const focusInside = (page, selector) => page.evaluate((s) => !!document.activeElement?.closest(s), selector);

describe('segmented controls', () => {
  // Two stops per control were the fault: the group itself, then an invisible radio.
  for (const c of [
    { page: '/pricing/', title: '价格方案', group: '付费周期', from: '按月付费', to: '按年付费', shows: '/ 年' },
    { page: '/customer/dashboard/', title: '数据总览', group: '统计天数', from: '7天', to: '30天', who: 'demo' },
    { page: '/agent/dashboard/', title: '欢迎回来', group: '统计周期', from: '全部', to: '今日', who: 'agent' },
    { page: '/help/', title: '帮助中心', group: '问题分类', from: '全部', to: '账号与登录' },
  ]) {
    it(`"${c.group}" on ${c.page}: one stop on the checked option, arrows move, Tab leaves`, async () => {
      const { page, context } = await h.newPage();
      if (c.who) await useSession(h, page, c.who);
      await openPath(h, page, c.page);
      await heading(page, c.title);
      const group = page.getByRole('radiogroup', { name: c.group });
      await group.waitFor();
      const from = group.getByRole('radio', { name: c.from });
      const to = group.getByRole('radio', { name: c.to });

      // The first stop inside the control is its checked option, seen at the option's size.
      const state = await tabTo(page, () => focusInside(page, '.ant-segmented'));
      assert.ok(await isFocused(from), `the first stop in the control is "${c.from}", not ${state.what}`);
      assert.ok(await from.isChecked());
      assert.ok(state.size[0] > 10 && state.size[1] > 10, `the focused option has a visible size: ${state.size}`);
      assert.match(state.ring.on, /ant-segmented-item/);
      await screenshot(page, `segmented-${c.group}.png`);

      await page.keyboard.press('ArrowRight');
      await until('the focus to move', () => isFocused(to));
      assert.ok(await to.isChecked(), `ArrowRight chose "${c.to}"`);
      await assertRing(page, `after ArrowRight on "${c.group}"`);
      if (c.shows) await page.getByText(c.shows).first().waitFor();
      await page.keyboard.press('ArrowLeft');
      await until('the focus to move', () => isFocused(from));
      assert.ok(await from.isChecked(), `ArrowLeft chose "${c.from}" again`);

      await page.keyboard.press('Tab');
      assert.equal(await focusInside(page, '.ant-segmented'), false, 'one Tab leaves the control');
      await page.keyboard.press('Shift+Tab');
      assert.ok(await isFocused(from), 'Shift+Tab comes back to the checked option, not to the group');
      await context.close();
    });
  }
});

describe('keyboard only', () => {
  it('signs in, opens "API 设置" from the menu, closes a dialog with Escape and saves a key', async (t) => {
    const { page, context } = await h.newPage({ viewport: { width: 1280, height: 720 } });
    const toasts = await recordToasts(page);
    await openPath(h, page, '/login/');
    await heading(page, 'LumoraAI');
    await page.getByText('账号类型').first().waitFor();

    // The customer account type is chosen from the start; the fields are typed into.
    assert.equal(await page.getByRole('button', { name: '终端客户' }).getAttribute('aria-pressed'), 'true');
    const phone = page.getByPlaceholder('请输入手机号');
    await tabTo(page, () => isFocused(phone));
    await page.keyboard.type(PHONES.customer);
    await page.keyboard.press('Tab');
    assert.ok(await isFocused(page.getByPlaceholder('请输入密码')), 'Tab goes from the phone to the password');
    await assertRing(page, 'password field');
    await page.keyboard.type(DEMO_PASSWORD);
    await page.keyboard.press('Enter');
    await page.waitForURL(/\/customer\/dashboard/);
    await heading(page, '数据总览');

    // The side menu: Tab onto it, then arrows and Enter open "设置" and choose "API 设置".
    const menu = page.getByTestId('customer-menu');
    // The menu arrives a moment after the page; a person tabs to it once it is there.
    await menu.waitFor();
    await tabTo(page, () => focusInside(page, '[data-testid="customer-menu"]'));
    const settings = menu.getByRole('menuitem', { name: '设置' });
    for (let i = 0; i < 40 && !(await isFocused(settings)); i++) {
      await moveFocus(page, 'ArrowDown');
      await assertRing(page, 'side menu entry');
    }
    assert.ok(await isFocused(settings), 'the arrows reach "设置"');
    await page.keyboard.press('Enter');
    const apiEntry = menu.getByRole('menuitem', { name: 'API 设置' });
    await apiEntry.waitFor();
    for (let i = 0; i < 5 && !(await isFocused(apiEntry)); i++) {
      await moveFocus(page, 'ArrowDown');
      await assertRing(page, 'settings entry');
    }
    assert.ok(await isFocused(apiEntry), 'the arrows reach "API 设置"');
    await page.keyboard.press('Enter');
    await heading(page, 'API 设置');
    await page.getByText('配置AI模型API密钥，启用AI相关功能').waitFor();

    // A dialog opened by Enter closes with Escape and gives the focus back to its button.
    const add = page.getByRole('button', { name: '添加API Key' });
    await tabTo(page, () => isFocused(add));
    await page.keyboard.press('Enter');
    const dialog = page.getByRole('dialog', { name: '添加 API Key' });
    await dialog.waitFor();
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'hidden' });
    await until('the focus to move', () => isFocused(add));
    await assertRing(page, 'the button that opened the dialog');

    // The form is filled and sent from the keyboard; the page says the key is kept.
    await page.keyboard.press('Enter');
    await dialog.waitFor();
    const keyField = dialog.getByPlaceholder('请输入API Key');
    await tabTo(page, () => isFocused(keyField));
    await page.keyboard.type('sk-keyboard-only-0123456789');
    const confirm = dialog.getByRole('button', { name: '确认添加' });
    await tabTo(page, () => isFocused(confirm));
    await screenshot(page, 'keyboard-add-key.png');
    await page.keyboard.press('Enter');
    await dialog.waitFor({ state: 'hidden' });
    await until('the success toast', () => toasts.includes('API Key 配置成功，AI功能已就绪'));
    await page.locator('.ant-table-tbody tr.ant-table-row').first().waitFor();

    const { token } = await apiLogin(h, 'demo');
    const keys = await (await fetch(`${h.platformOrigin}/api/ai-config/keys`, { headers: { Authorization: `Bearer ${token}` } })).json();
    assert.equal(keys.data.length, 1, `one key kept: ${JSON.stringify(keys.data)}`);
    t.after(() => fetch(`${h.platformOrigin}/api/ai-config/keys/${keys.data[0].id}`, { method: 'DELETE', headers: { Authorization: `Bearer ${token}` } }));
    await context.close();
  });
});
