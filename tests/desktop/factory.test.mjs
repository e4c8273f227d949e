// "智能剪辑" in the real window: two local clips chosen in the native file dialog are
// composed by the host's own ffmpeg next to the first clip, and the page plays the result.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { Display, Driver, Profile, startPlatform, waitFor } from './harness.mjs';
import { answerFileDialog, click, element, makeClip } from './page_helpers.mjs';

const password = 'Desktop@Test1';
let display;
let profile;
let platform;
let driver;
let clips;

before(async () => {
  display = await Display.start();
  profile = new Profile();
  // A space in the folder name: the address the page plays must carry it intact.
  clips = join(profile.root, 'my clips');
  mkdirSync(clips);
  makeClip(join(clips, 'a.mp4'), 'testsrc', 1);
  makeClip(join(clips, 'b.mp4'), 'testsrc2', 1.5);
  platform = await startPlatform(profile, password);
  driver = await Driver.start(display, profile, platform.env);
});

after(async () => {
  await driver?.stop();
  await platform?.stop();
  await display?.stop();
  profile?.remove();
});

// Picks one file in the GTK file chooser the page opened, by typing its path.
const chooseInDialog = (file) => answerFileDialog(display, '选择素材', file, 'ctrl+l');

// Waits until a video element knows its picture size (the player may report metadata a
// moment before the size); an unplayable address rejects with the media error.
// args[0] is {selector} for a video of the page, or {src} for a new one.
const VIDEO_METADATA = `const v = args[0].selector ? document.querySelector(args[0].selector)
    : Object.assign(document.createElement('video'), { src: args[0].src });
  await new Promise((resolve, reject) => {
    const check = () => {
      if (v.error) return reject(new Error('media error ' + v.error.code + ' ' + v.currentSrc));
      if (v.readyState >= 1 && v.videoWidth > 0) return resolve();
      setTimeout(check, 100);
    };
    check();
  });
  return { src: v.currentSrc, width: v.videoWidth, height: v.videoHeight, duration: v.duration }`;

test('smart edit composes two local clips chosen in the window and plays the result', async () => {
  const session = await driver.launch();
  try {
    await session.settled();
    const login = await (await fetch(`${platform.origin}/api/auth/login`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ phone: '13800000004', password, loginType: 'user' }),
    })).json();
    assert.ok(login.data?.token, JSON.stringify(login));
    await session.run(`const { token, user } = arguments[0];
      localStorage.setItem('token', token);
      localStorage.setItem('user', JSON.stringify({ ...user, status: 'active' }));
      localStorage.setItem('viewing_role', user.role);`, login.data);
    await session.navigate('lumora://app/customer/ai-factory/');
    await waitFor(() => session.run('return !!document.querySelector(\'[data-category="smart-edit"]\')'), { what: 'factory grid' });

    await click(session, 'css selector', '[data-category="smart-edit"]');
    const description = await element(session, 'css selector', 'textarea#description');
    await session.cmd('POST', `/element/${description}/value`, { text: '门店开业活动混剪' });

    for (const name of ['a.mp4', 'b.mp4']) {
      await click(session, 'xpath', "//button[contains(., '选择本地素材')]");
      await chooseInDialog(join(clips, name));
    }
    await waitFor(async () => (await session.run(
      'return Array.from(document.querySelectorAll(".ant-tag")).map((t) => t.textContent).filter((t) => t.endsWith(".mp4")).join(",")')) === 'a.mp4,b.mp4',
    { what: 'both clips listed' });

    await click(session, 'xpath', "//button[contains(., '开始生成智能剪辑')]");
    await waitFor(() => session.run('return !!document.querySelector(\'[data-testid="result-video"] video\')'),
      { timeout: 240000, interval: 500, what: 'the composed video' });

    const written = readdirSync(clips).filter((f) => /^lumora_smart_edit_\d+\.mp4$/.test(f));
    assert.equal(written.length, 1, `one composition next to the first clip: ${readdirSync(clips)}`);
    const outputPath = join(clips, written[0]);

    const shown = await session.runAsync(VIDEO_METADATA, { selector: '[data-testid="result-video"] video' });
    assert.ok(shown.value, JSON.stringify(shown));
    // Played from the host's loopback media address, which names the file by its path.
    const encoded = outputPath.split('/').map(encodeURIComponent).join('/');
    const base = shown.value.src.slice(0, -encoded.length);
    assert.ok(shown.value.src.endsWith(encoded) && /^http:\/\/127\.0\.0\.1:\d+\/media\/[0-9a-f]{64}$/.test(base), shown.value.src);
    // The form's default size for videos.
    assert.deepEqual([shown.value.width, shown.value.height], [1920, 1080]);
    assert.ok(Math.abs(shown.value.duration - 2.5) < 0.2, `the clips' summed length: ${shown.value.duration}`);
    // It really plays with the web view's painting settings: frames decoded, time moving on.
    const played = await session.runAsync(`const v = document.querySelector('[data-testid="result-video"] video');
      v.muted = true;
      await v.play();
      await new Promise((resolve, reject) => {
        v.addEventListener('error', () => reject(new Error('media error ' + v.error?.code)));
        const check = () => (v.currentTime > 0.5 ? resolve() : v.addEventListener('timeupdate', check, { once: true }));
        check();
      });
      return { time: v.currentTime, frames: v.webkitDecodedFrameCount ?? null };`);
    assert.ok(played.value?.time > 0.5, JSON.stringify(played));
    if (played.value.frames !== null) assert.ok(played.value.frames > 0, JSON.stringify(played.value));

    const card = await session.run('return document.querySelector(\'[data-testid="result-local-path"]\').innerText');
    assert.ok(card.includes(outputPath) && card.includes('在文件夹中显示'), card);

    // Only composed files are shown: a chosen clip and any other file are refused, although
    // they exist.
    for (const path of [join(clips, 'a.mp4'), '/etc/hostname']) {
      const url = base + path.split('/').map(encodeURIComponent).join('/');
      const refused = await session.runAsync(VIDEO_METADATA, { src: url });
      assert.ok(refused.rejected?.startsWith('media error'), `${path}: ${JSON.stringify(refused)}`);
    }
  } finally {
    await session.close();
  }
});
