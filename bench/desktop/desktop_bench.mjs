// Figures of the real desktop app: cold start to the start page's first paint, resident
// memory at idle, and bridge round trips from a page. Loopback only, bounded runs.
import { readFileSync, readdirSync } from 'node:fs';
import { Display, Driver, Profile, sleep, waitFor } from '../../tests/desktop/harness.mjs';

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const rssKiB = (pid) => Number(readFileSync(`/proc/${pid}/status`, 'utf8').match(/VmRSS:\s+(\d+)/)[1]);
const processes = () => readdirSync('/proc').filter((d) => /^\d+$/.test(d)).map((pid) => {
  try { return { pid, cmd: readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0'), ppid: readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ')[1] }; } catch { return null; }
}).filter(Boolean);

const display = await Display.start();
const runs = Number(process.env.COLD_STARTS ?? 7);
try {
  const starts = [];
  for (let i = 0; i < runs; i++) {
    const profile = new Profile();
    const driver = await Driver.start(display, profile);
    const asked = Date.now();
    const session = await driver.launch();
    const paint = await waitFor(() => session.run(`const p = performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint');
      return p ? performance.timeOrigin + p.startTime : null`), { what: 'first paint' });
    starts.push(paint - asked);
    await session.close();
    await driver.stop();
    profile.remove();
  }
  console.log(`cold start to first paint: median ${median(starts).toFixed(0)} ms over ${runs} starts (${starts.map((s) => s.toFixed(0)).join(', ')})`);

  const profile = new Profile();
  const driver = await Driver.start(display, profile);
  const session = await driver.launch();
  await session.waitForPath('/login/');
  await sleep(3000);
  const host = processes().find((p) => p.cmd[0].endsWith('lumora_desktop'));
  const children = processes().filter((p) => p.ppid === host.pid);
  const childRss = children.reduce((sum, p) => sum + rssKiB(p.pid), 0);
  console.log(`idle resident memory: host process ${(rssKiB(host.pid) / 1024).toFixed(1)} MiB; with its ${children.length} WebKit processes ${((rssKiB(host.pid) + childRss) / 1024).toFixed(1)} MiB`);

  const roundTrips = await session.runAsync(`
    const api = window.__LUMORA__;
    const time = async (fn) => { const out = []; for (let i = 0; i < 1000; i++) { const t = performance.now(); await fn().catch(() => {}); out.push(performance.now() - t); } out.sort((a, b) => a - b); return out[500]; };
    return { unknown: await time(() => api.invoke('no_such_command')), emit: await time(() => api.event.emit('bench:noop', 1)) };`);
  console.log(`bridge round trip, median of 1000: rejected unknown command ${roundTrips.value.unknown.toFixed(3)} ms; event emit ${roundTrips.value.emit.toFixed(3)} ms`);
  await session.close();
  await driver.stop();
  profile.remove();
} finally {
  await display.stop();
}
