// A long composition in the real window: FFmpeg's progress reaches the page as events, and
// stopping it (by command, by the factory's "停止", or by quitting the app) ends FFmpeg and
// leaves no partial file behind.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { Display, Driver, Profile, startPlatform, statusRecorder, waitFor } from './harness.mjs';
import { answerFileDialog, click, element, makeClip, screenshot } from './page_helpers.mjs';

const password = 'Desktop@Test1';
let display;
let profile;
let platform;
let clips;

before(async () => {
  display = await Display.start({ tray: true });
  profile = new Profile();
  clips = join(profile.root, 'clips');
  mkdirSync(clips);
  // Two ten-second clips: a twenty-second composition at full size takes a while.
  makeClip(join(clips, 'a.mp4'), 'testsrc', 10);
  makeClip(join(clips, 'b.mp4'), 'testsrc2', 10);
});

after(async () => {
  await platform?.stop();
  await display?.stop();
  await profile?.processesEnded();
  profile?.remove();
});

const procs = () => readdirSync('/proc').filter((p) => /^\d+$/.test(p));
const read = (path) => { try { return readFileSync(path, 'utf8'); } catch { return ''; } };

// This profile's running host.
const hostPid = () => profile.running('lumora_desktop')[0];

// FFmpeg processes started by this profile's host, alive (zombies count as ended).
function ffmpegOfProfile() {
  return procs().filter((pid) => {
    const stat = read(`/proc/${pid}/stat`);
    const m = stat.match(/^\d+ \((.*)\) (\S) /);
    return m && m[1] === 'ffmpeg' && m[2] !== 'Z' && read(`/proc/${pid}/environ`).split('\0').includes(`HOME=${profile.home}`);
  });
}

// A failed test may leave its FFmpeg behind once the host is killed; the next test starts clean.
function endLeftovers() {
  for (const pid of ffmpegOfProfile()) {
    try { process.kill(Number(pid), 'SIGKILL'); } catch { /* already gone */ }
  }
}

// Records the host's progress events in the page, in arrival order.
const LISTEN = `window.__progress = [];
  await window.__LUMORA__.event.listen('video_edit:progress', (e) => window.__progress.push(e.payload));
  return true;`;

const events = (session) => session.run('return window.__progress');

// Waits until the events show at least three rising readings, the last one at least halfway.
async function untilHalfway(session, outputPath) {
  return waitFor(async () => {
    const seen = (await events(session)).filter((e) => outputPath === undefined || e.outputPath === outputPath);
    const rising = seen.filter((e, i) => i === 0 || e.processedSeconds > seen[i - 1].processedSeconds);
    const last = seen.at(-1);
    return rising.length >= 3 && last?.totalSeconds && last.processedSeconds >= last.totalSeconds / 2 ? seen : null;
  }, { timeout: 240000, interval: 200, what: 'three rising progress events, halfway' });
}

async function signedIn(session) {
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
}

test('progress events rise while FFmpeg works; video_edit_cancel ends it and removes the file', async () => {
  const driver = await Driver.start(display, profile);
  const session = await driver.launch();
  try {
    await session.settled();
    await session.runAsync(LISTEN);
    const out = join(clips, 'stopped.mp4');
    await session.run(`window.__compose = window.__LUMORA__.invoke('video_edit_compose', { payload: arguments[0] })
        .then((value) => ({ value }), (error) => ({ error, code: error.code }));
      return true;`, { inputFiles: [join(clips, 'a.mp4'), join(clips, 'b.mp4')], outputPath: out, width: 1080, height: 1920, fps: 30 });

    const seen = await untilHalfway(session, out);
    const last = seen.at(-1);
    // The driver's serialisation does not keep member order; the members themselves are fixed.
    assert.deepEqual(Object.keys(last).sort(), ['outputPath', 'processedSeconds', 'remainingSeconds', 'speed', 'totalSeconds']);
    assert.ok(Math.abs(last.totalSeconds - 20) < 0.2, JSON.stringify(last));
    assert.ok(last.processedSeconds < last.totalSeconds, JSON.stringify(last));
    assert.ok(last.remainingSeconds === null || last.remainingSeconds > 0, JSON.stringify(last));
    const working = ffmpegOfProfile();
    assert.equal(working.length, 1, 'one FFmpeg at work');
    assert.equal(read(`/proc/${working[0]}/stat`).match(/^\d+ \(.*\) \S (\d+)/)[1], hostPid(), 'a child of the host');
    assert.ok(existsSync(out), 'FFmpeg is writing the file');
    screenshot(display, 'desktop-composing');

    const cancel = await session.runAsync(`return await window.__LUMORA__.invoke('video_edit_cancel', { payload: { outputPath: args[0] } })`, out);
    assert.deepEqual(cancel.value, { outputPath: out, cancelled: true });
    const answer = await session.runAsync('return await window.__compose');
    // The page tells a stop from a failure by the code; the text is what it shows.
    assert.deepEqual(answer.value, { error: '已取消合成', code: 'compose_cancelled' });
    assert.deepEqual(ffmpegOfProfile(), []);
    assert.equal(existsSync(out), false);

    // Nothing runs there any more.
    const again = await session.runAsync(`try { await window.__LUMORA__.invoke('video_edit_cancel', { payload: { outputPath: args[0] } }); return 'taken'; }
      catch (e) { return e; }`, out);
    assert.equal(again.value, `没有正在进行的合成: ${out}`);
  } finally {
    await session.close();
    await driver.stop();
    await profile.killApps();
    endLeftovers();
  }
});

// Picks one file in the GTK file chooser the page opened, by typing its path.
const chooseInDialog = (file) => answerFileDialog(display, '选择素材', file, 'ctrl+l');

const smartEdits = () => readdirSync(clips).filter((f) => /^lumora_smart_edit_\d+\.mp4$/.test(f));

test('the factory shows the bar with the time left, and "停止" returns the page to its form', async () => {
  // Only this test signs in, so only it needs the platform.
  platform = await startPlatform(profile, password);
  const driver = await Driver.start(display, profile, platform.env);
  const session = await driver.launch();
  try {
    await session.settled();
    await signedIn(session);
    await session.navigate('lumora://app/customer/ai-factory/');
    await waitFor(() => session.run('return !!document.querySelector(\'[data-category="smart-edit"]\')'), {
      what: 'factory grid',
      where: () => session.run('return { at: location.href, shows: document.body.innerText.slice(0, 200) }'),
    });
    await session.runAsync(LISTEN);
    await click(session, 'css selector', '[data-category="smart-edit"]');
    const description = await element(session, 'css selector', 'textarea#description');
    await session.cmd('POST', `/element/${description}/value`, { text: '门店开业活动混剪' });
    for (const name of ['a.mp4', 'b.mp4']) {
      await click(session, 'xpath', "//button[contains(., '选择本地素材')]");
      await chooseInDialog(join(clips, name));
    }
    await click(session, 'xpath', "//button[contains(., '开始生成智能剪辑')]");

    const seen = await untilHalfway(session);
    assert.ok(Math.abs(seen.at(-1).totalSeconds - 20) < 0.2, JSON.stringify(seen.at(-1)));
    // The bar follows the events: past halfway, with the line naming what is done.
    const shown = await waitFor(async () => {
      const v = await session.run(`const bar = document.querySelector('[data-testid="compose-bar"] .ant-progress-text');
        const line = document.querySelector('[data-testid="compose-line"]');
        return bar && line ? { percent: parseInt(bar.textContent, 10), line: line.textContent } : null;`);
      return v && v.percent >= 50 ? v : null;
    }, { what: 'the bar past halfway' });
    assert.match(shown.line, /^已合成 \d+ 秒 \/ 共 20 秒，(预计还需 .+|正在估算剩余时间)$/);
    screenshot(display, 'desktop-factory-composing');

    await click(session, 'css selector', '[data-testid="compose-stop"]');
    await waitFor(() => session.run(`return Array.from(document.querySelectorAll('.ant-message-notice'))
      .some((n) => n.textContent.includes('已停止合成，页面已恢复到合成前的状态'))`), { what: 'the stop notice' });
    await waitFor(() => session.run('return !document.querySelector(\'[data-testid="factory-progress"]\')'), { what: 'the form back' });
    assert.equal(await session.run('return !!document.querySelector(\'[data-testid="factory-result"]\')'), false);
    assert.equal(await session.run('return document.querySelector("textarea#description").value'), '门店开业活动混剪');
    assert.deepEqual(ffmpegOfProfile(), []);
    assert.deepEqual(smartEdits(), []);
  } finally {
    await session.close();
    await driver.stop();
    await profile.killApps();
    endLeftovers();
  }
});

test('退出 or Ctrl+Q during a composition ends FFmpeg and removes its file', async (t) => {
  const ways = [
    ['the tray menu', () => display.quitFromTray()],
    // The window's own key takes the same way out.
    ['Ctrl+Q', () => {
      const main = display.windows('LumoraAI').find((w) => w.width === 1440 && display.isViewable(w.id));
      display.keys(main.id, 'ctrl+q');
    }],
  ];
  for (const [way, quit] of ways) {
    await t.test(way, async () => {
      const recorder = statusRecorder(profile);
      const driver = await Driver.start(display, profile);
      try {
        const session = await driver.launch([], { binary: recorder.binary });
        await session.settled();
        await session.runAsync(LISTEN);
        const out = join(clips, `quit-${ways.findIndex(([w]) => w === way)}.mp4`);
        await session.run(`window.__LUMORA__.invoke('video_edit_compose', { payload: arguments[0] }).then(() => {}, () => {});
          return true;`, { inputFiles: [join(clips, 'a.mp4'), join(clips, 'b.mp4')], outputPath: out, width: 1080, height: 1920, fps: 30 });
        await waitFor(async () => (await events(session)).some((e) => e.processedSeconds > 0), { timeout: 120000, what: 'FFmpeg at work' });
        assert.equal(ffmpegOfProfile().length, 1);

        await quit();
        await waitFor(() => recorder.exitStatus() !== null, { what: 'host exit' });
        assert.equal(recorder.exitStatus(), '0');
        assert.deepEqual(ffmpegOfProfile(), []);
        assert.equal(existsSync(out), false);
      } finally {
        await driver.stop();
        await profile.killApps();
        endLeftovers();
      }
    });
  }
});
