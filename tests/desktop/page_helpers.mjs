// Small helpers for the page API suites: events the page heard, a page of another origin
// inside the window, a picture of the whole display, and short clips with sound.
import { execFileSync } from 'node:child_process';
import { sleep, waitFor } from './harness.mjs';

// Starts recording the named application events in the page.
export async function recordEvents(session, names) {
  await session.runAsync(`window.__heard = window.__heard || [];
    for (const name of args[0]) await window.__LUMORA__.event.listen(name, (e) => window.__heard.push(e));`, names);
}

// The events recorded so far: [{event, payload}].
export async function heard(session) {
  return (await session.run('return window.__heard || []')) ?? [];
}

export async function waitForEvent(session, match, what) {
  return waitFor(async () => (await heard(session)).find(match), { what });
}

// Runs an async function body in a frame of another origin inside the app's page: a
// sandboxed frame has an opaque origin, as a page from elsewhere would. Resolves with
// what the body returns.
export async function runInOutsideFrame(session, body) {
  await session.run(`document.getElementById('outside-origin')?.remove();
    const f = document.createElement('iframe'); f.id = 'outside-origin'; f.sandbox = 'allow-scripts';
    f.srcdoc = '<!doctype html><title>outside</title><p>outside</p>';
    document.body.appendChild(f);`);
  await waitFor(async () => {
    const found = await session.cmd('POST', '/element', { using: 'css selector', value: '#outside-origin' });
    await session.cmd('POST', '/frame', { id: found });
    const ready = await session.run("return document.title === 'outside'");
    if (!ready) await session.cmd('POST', '/frame', { id: null });
    return ready;
  }, { what: 'outside frame' });
  try {
    return await session.runAsync(body);
  } finally {
    await session.cmd('POST', '/frame', { id: null });
    await session.run("document.getElementById('outside-origin')?.remove()");
  }
}

// What a page of another origin meets when it reaches for the host: nothing of its own,
// and the app's page is closed to it.
export const outsideReach = (call) => `
  const own = { api: typeof window.__LUMORA__, channel: typeof (window.webkit && window.webkit.messageHandlers
    && window.webkit.messageHandlers.lumora) };
  let viaParent;
  try { await (${call})(parent.__LUMORA__); viaParent = 'reached'; } catch (e) { viaParent = String(e && e.message || e); }
  let viaEvents;
  try { parent.document.dispatchEvent(new CustomEvent('lumora:request', { detail: '{}' })); viaEvents = 'reached'; }
  catch (e) { viaEvents = String(e && e.message || e); }
  return { own, viaParent, viaEvents };`;

// How WebKit refuses the frame's reach into the app's page.
export const outsideRefusal = /^Sandbox access violation: Blocked a frame at "null" from accessing a cross-origin frame\./;

// xdotool's --sync waits for the pointer to move: a pointer already there would keep it
// waiting, so it starts a pixel away.
export function pointAt(display, x, y) {
  display.x('xdotool', ['mousemove', String(x - 1), String(y)]);
  display.x('xdotool', ['mousemove', '--sync', String(x), String(y)]);
}

export function clickAt(display, x, y, button = 1) {
  pointAt(display, x, y);
  display.x('xdotool', ['click', String(button)]);
}

// The display as a PNG, when LUMORA_SCREENSHOT_DIR names a folder for it.
export function screenshot(display, name) {
  const dir = process.env.LUMORA_SCREENSHOT_DIR;
  if (!dir) return null;
  const file = `${dir}/${name}.png`;
  execFileSync('import', ['-display', display.name, '-window', 'root', file]);
  return file;
}

// A clip with picture and sound made by ffmpeg's own sources (`testsrc`, `smptebars`, ...).
export function makeClip(file, source, seconds) {
  execFileSync('ffmpeg', ['-y', '-hide_banner', '-loglevel', 'error',
    '-f', 'lavfi', '-i', `${source}=size=320x240:rate=25:duration=${seconds}`,
    '-f', 'lavfi', '-i', `sine=frequency=440:duration=${seconds}`,
    '-c:v', 'libx264', '-preset', 'ultrafast', '-pix_fmt', 'yuv420p', '-c:a', 'aac', '-shortest', file]);
}

// The element once the page shows it, and a click on it.
export async function element(session, using, value) {
  const found = await waitFor(() => session.cmd('POST', '/element', { using, value }), { what: value });
  return Object.values(found)[0];
}

export const click = async (session, using, value) =>
  session.cmd('POST', `/element/${await element(session, using, value)}/click`, {});

// Answers the GTK file dialog titled `title` that the page opened by typing `file`: `select`
// is the key that takes the name field (`ctrl+l` in a chooser, `ctrl+a` when saving).
// `onShown` sees the dialog before anything is typed.
export async function answerFileDialog(display, title, file, select, onShown = () => {}) {
  const shown = () => display.windows(title).filter((w) => display.isViewable(w.id));
  const [dialog] = await waitFor(() => (shown().length ? shown() : null), { what: `the native dialog "${title}"` });
  onShown();
  display.x('xdotool', ['windowactivate', '--sync', dialog.id, 'key', select]);
  display.x('xdotool', ['type', '--delay', '20', file]);
  // The entry completes as it is typed; Enter is taken once it has settled.
  for (let attempt = 1; shown().length; attempt++) {
    await sleep(500);
    display.x('xdotool', ['key', 'Return']);
    await waitFor(() => !shown().length, { timeout: 3000, what: 'the dialog to close' }).catch((err) => {
      if (attempt >= 3) throw err;
    });
  }
}
