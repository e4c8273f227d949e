// "下载" of a factory result with a picture in the real window: the web view keeps no
// downloads, so the page saves through the host's native save dialog, which writes the
// picture's bytes to the file the user chose.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { Display, Driver, Profile, startPlatform, waitFor } from './harness.mjs';
import { answerFileDialog, click, screenshot } from './page_helpers.mjs';

const password = 'Desktop@Test1';
const PNG = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==',
  'base64',
);
let display;
let profile;
let platform;
let driver;

before(async () => {
  display = await Display.start();
  profile = new Profile();
  platform = await startPlatform(profile, password);
  driver = await Driver.start(display, profile, platform.env);
});

after(async () => {
  await driver?.stop();
  await platform?.stop();
  await display?.stop();
  profile?.remove();
});

// Names the file in the GTK save dialog the page opened, by typing its full path.
const saveInDialog = (file) =>
  answerFileDialog(display, '保存文件', file, 'ctrl+a', () => screenshot(display, 'factory-download-dialog'));

test('"下载" of a picture result saves the picture through the native save dialog', async () => {
  const session = await driver.launch();
  try {
    await session.settled();
    const login = await (await fetch(`${platform.origin}/api/auth/login`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ phone: '13800000004', password, loginType: 'user' }),
    })).json();
    assert.ok(login.data?.token, JSON.stringify(login));
    // A picture among the customer's uploads, as a finished run leaves it.
    const form = new FormData();
    form.append('file', new Blob([PNG], { type: 'image/png' }), 'generated-image-1.png');
    const uploaded = await (await fetch(`${platform.origin}/api/upload`, {
      method: 'POST',
      headers: { Authorization: `Bearer ${login.data.token}` },
      body: form,
    })).json();
    const url = uploaded.data?.url;
    assert.match(url ?? '', /^\/uploads\/\d+\/[0-9a-f]{32}\.png$/, JSON.stringify(uploaded));
    const entry = {
      id: 'gen_1', category: 'xiaohongshu', content: `桌面下载正文\n\n[图片1] ${url}`, config: { description: '桌面下载测试' },
      timestamp: Date.now(), status: 'success', provider: '阿里云百炼', model: 'qwen',
    };
    await session.run(`const { token, user, entry } = arguments[0];
      localStorage.setItem('token', token);
      localStorage.setItem('user', JSON.stringify({ ...user, status: 'active' }));
      localStorage.setItem('viewing_role', user.role);
      localStorage.setItem('ai-factory-history', JSON.stringify([entry]));`, { ...login.data, entry });
    await session.navigate('lumora://app/customer/ai-factory/');
    await waitFor(() => session.run('return !!document.querySelector(\'[data-category="xiaohongshu"]\')'), { what: 'factory grid' });
    // The heading's button sits where the automation's pointer cannot take it; pressed from the page.
    await session.run('Array.from(document.querySelectorAll("button")).find((b) => b.textContent.trim() === "历史记录").click()');
    await waitFor(() => session.run('const r = document.querySelector("[data-history-id] button"); return !!r && r.getBoundingClientRect().width > 0'),
      { what: 'the history row' });
    await session.run('Array.from(document.querySelectorAll("[data-history-id] button")).find((b) => b.textContent.includes("使用")).click()');
    await waitFor(() => session.run('return !!document.querySelector(\'[data-testid="result-image"] img\')'), { what: 'the picture result' });

    screenshot(display, 'factory-download-result');
    const target = join(profile.root, 'saved picture.png');
    await click(session, 'css selector', '[data-testid="result-download"]');
    await saveInDialog(target);
    await waitFor(() => existsSync(target) && readFileSync(target).length === PNG.length, { what: 'the saved file' });
    assert.deepEqual(readFileSync(target), PNG);
    await waitFor(() => session.run(
      'return Array.from(document.querySelectorAll(".ant-message-notice")).some((n) => n.textContent.includes("已下载"))'),
    { what: 'the saved notice' });
  } finally {
    await session.close();
  }
});
