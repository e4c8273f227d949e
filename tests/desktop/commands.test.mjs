// The native commands invoked from a page of the real window: FFmpeg composition and AI chat.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { existsSync, readdirSync, symlinkSync, writeFileSync, chmodSync } from 'node:fs';
import { writeFile } from 'node:fs/promises';
import { Display, Driver, Profile, waitFor } from './harness.mjs';

let display;
let profile;
let driver;
let session;
let provider;
const requests = [];
let nextReply = '你好';
let hold;

before(async () => {
  display = await Display.start();
  profile = new Profile();
  // An OpenAI-compatible stand-in for the provider, on loopback.
  provider = createServer((req, res) => {
    let body = '';
    req.on('data', (d) => { body += d; });
    req.on('end', () => {
      requests.push({ path: req.url, auth: req.headers.authorization, body: JSON.parse(body) });
      res.writeHead(200, { 'Content-Type': 'application/json' });
      res.end(JSON.stringify({ choices: [{ message: { role: 'assistant', content: `  ${nextReply}\n` } }] }));
    });
  });
  await new Promise((r) => provider.listen(0, '127.0.0.1', r));
  // The host finds FFmpeg on PATH: ours passes every run on to the real one, except that
  // the run which claims a waiting hold first reads a line from it.
  hold = join(profile.root, 'ffmpeg-hold');
  writeFileSync(join(profile.bin, 'ffmpeg'), `#!/bin/sh
claim="${hold}.$$"
if [ -p "${hold}" ] && mv "${hold}" "$claim" 2>/dev/null; then read _ < "$claim"; fi
exec /usr/bin/ffmpeg "$@"
`);
  chmodSync(join(profile.bin, 'ffmpeg'), 0o755);
  symlinkSync('/usr/bin/ffprobe', join(profile.bin, 'ffprobe'));
  driver = await Driver.start(display, profile, {
    AI_PROVIDER: 'alibaba',
    AI_MODEL: 'qwen-max',
    AI_API_KEY: 'sk-desktop-test',
    LUMORA_ALIBABA_ORIGIN: `http://127.0.0.1:${provider.address().port}`,
    // No session bus here: the credential store is skipped, as on a desktop without one.
    DBUS_SESSION_BUS_ADDRESS: 'unix:path=/nonexistent',
  });
  session = await driver.launch();
  await session.waitForPath('/login/');
});

after(async () => {
  await session?.close();
  await driver?.stop();
  await display?.stop();
  await new Promise((r) => (provider ? provider.close(r) : r()));
  profile?.remove();
});

function makeClip(name, seconds, { audio = true } = {}) {
  const path = join(profile.root, name);
  const inputs = ['-f', 'lavfi', '-i', `testsrc=size=320x240:rate=25:duration=${seconds}`];
  if (audio) inputs.push('-f', 'lavfi', '-i', `sine=frequency=440:duration=${seconds}`);
  execFileSync('ffmpeg', ['-v', 'error', '-y', ...inputs, '-c:v', 'libx264', '-preset', 'ultrafast', '-pix_fmt', 'yuv420p',
    ...(audio ? ['-c:a', 'aac'] : []), '-shortest', path]);
  return path;
}

const invoke = async (cmd, args) => {
  // The driver's own serialisation does not keep member order, so the page reports it.
  const answer = await session.runAsync(`const v = await window.__LUMORA__.invoke(args[0], args[1]);
    return { v, keys: v && typeof v === 'object' ? Object.keys(v) : null }`, cmd, args);
  return answer.rejected !== undefined ? answer : { value: answer.value.v, keys: answer.value.keys };
};

test('video_edit_probe reports the installed FFmpeg; extra members change nothing', async () => {
  const plain = await invoke('video_edit_probe', {});
  const extra = await invoke('video_edit_probe', { extra: 1 });
  assert.deepEqual(extra.value, plain.value);
  assert.equal(extra.value.available, true, JSON.stringify(extra));
  assert.deepEqual(extra.keys, ['available', 'path', 'version']);
});

test('video_edit_compose joins two clips from the page into one file', async () => {
  const a = makeClip('a.mp4', 1);
  const b = makeClip('b.mp4', 1);
  const out = join(profile.root, 'joined.mp4');
  const answer = await invoke('video_edit_compose', {
    payload: { inputFiles: [a, b], outputPath: out, width: 640, height: 360, fps: 25 },
  });
  assert.equal(answer.value?.success, true, JSON.stringify(answer));
  assert.deepEqual(answer.keys, ['success', 'outputPath', 'duration', 'message', 'log']);
  assert.ok(existsSync(out));
  const size = execFileSync('ffprobe', ['-v', 'error', '-select_streams', 'v:0', '-show_entries', 'stream=width,height',
    '-of', 'csv=p=0', out], { encoding: 'utf8' }).trim();
  assert.equal(size, '640,360');
});

test('ai_chat and ai_generate_script answer from the provider with their records', async () => {
  nextReply = '你好';
  const chat = await invoke('ai_chat', { payload: { messages: [{ role: 'user', content: '在吗' }] } });
  assert.deepEqual(chat.keys, ['script', 'content', 'text', 'model', 'provider', 'error']);
  assert.deepEqual(chat.value, { script: '你好', content: null, text: '你好', model: 'qwen-max', provider: 'alibaba', error: null });
  const sent = requests.at(-1);
  assert.equal(sent.path, '/compatible-mode/v1/chat/completions');
  assert.equal(sent.auth, 'Bearer sk-desktop-test');
  assert.deepEqual(sent.body.messages, [{ content: '在吗', role: 'user' }]);

  nextReply = '您好';
  const script = await invoke('ai_generate_script', {
    payload: { scene: 'reception', sceneName: '前台接待', scenePrompt: '热情介绍产品', style: 'professional', context: '' },
  });
  const withNotice = '您好\n\n— — — — —\n本内容由【LumoraAI生成】，请注意甄别。';
  assert.deepEqual(script.value, { script: withNotice, content: null, text: withNotice, model: 'qwen-max', provider: 'alibaba', error: null });
});

test('a composition and a chat started together do not wait for each other', async () => {
  const clip = makeClip('held.mp4', 1);
  execFileSync('mkfifo', [hold]);
  nextReply = '并行';
  await session.run(`const api = window.__LUMORA__;
    window.__together = { order: [] };
    const t = window.__together;
    t.compose = api.invoke('video_edit_compose', { payload: { inputFiles: [arguments[0]], outputPath: arguments[1], width: 640, height: 360, fps: 25 } })
      .then((r) => { t.order.push('compose'); t.composed = r.success; });
    api.invoke('ai_chat', { payload: { messages: [{ role: 'user', content: 'ping' }] } })
      .then((r) => { t.order.push('chat'); t.reply = r.text; });`, clip, join(profile.root, 'held-out.mp4'));
  // The composition's FFmpeg waits on the hold; the chat must answer meanwhile.
  const holder = await waitFor(() => readdirSync(profile.root).find((f) => f.startsWith('ffmpeg-hold.')),
    { what: 'the composition to reach FFmpeg' });
  await waitFor(() => session.run('return window.__together.reply === "并行"'), { what: 'the chat while the composition is held' });
  assert.deepEqual(await session.run('return window.__together.order'), ['chat']);

  await writeFile(join(profile.root, holder), 'go\n');
  const done = await session.runAsync('await window.__together.compose; return { order: window.__together.order, composed: window.__together.composed }');
  assert.deepEqual(done.value, { order: ['chat', 'compose'], composed: true });
});
