// The real desktop app beside Chromium in app mode, on the same static export and display:
// cold start from a fresh profile at `/` to the first paint and to the sign-in form, the idle
// proportional memory of each program's whole process tree, and bridge round trips.
import { resolve } from 'node:path';
import { Display, Driver, Profile, SessionBus, repoRoot, sleep, waitFor } from '../../tests/desktop/harness.mjs';
import { serveStatic, startChromium } from './chromium_peer.mjs';
import { commandOf, tree, treePssMiB, withHome } from './processes.mjs';

const runs = Number(process.env.COLD_STARTS ?? 9);
const idleMs = 4000;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const fmt = (xs) => `median ${median(xs).toFixed(0)} ms (${xs.map((x) => x.toFixed(0)).join(', ')})`;

// Epoch times taken inside the page, so both programs are timed by the same clock.
const firstPaint = `const p = performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint');
  return p ? performance.timeOrigin + p.startTime : null;`;
const signInShown = `return location.pathname.startsWith('/login') && document.querySelector('form[name="password-login"]')
  ? performance.timeOrigin + performance.now() : null;`;

// `prepare` readies what measures the program (for the app, its WebDriver server) and
// returns the start itself, which alone is timed.
async function coldStart(prepare) {
  const start = await prepare();
  const asked = Date.now();
  const program = await start();
  // Polled: the figure is late by at most one poll, the same for both programs.
  const shown = await waitFor(() => program.run(signInShown), { interval: 5, what: 'sign-in form' });
  const paint = await waitFor(() => program.run(firstPaint), { what: 'first paint' });
  return { program, paint: paint - asked, shown: shown - asked };
}

const app = (display, bus) => async () => {
  const profile = new Profile();
  const driver = await Driver.start(display, profile, { DBUS_SESSION_BUS_ADDRESS: bus.address });
  return async () => {
    const session = await driver.launch();
    const pid = tree(driver.process.pid).find((p) => (commandOf(p)[0] ?? '').endsWith('lumora_desktop'));
    return {
      pid,
      session,
      run: async (body) => session.run(body),
      async stop() {
        await session.close();
        await driver.stop();
        // Whatever the app started for this home (helpers that linger a moment) ends before
        // the profile is removed, so nothing writes into it meanwhile.
        for (const pid of withHome(profile.home)) {
          try { process.kill(pid, 'SIGTERM'); } catch { /* already gone */ }
        }
        await profile.processesEnded();
        profile.remove();
      },
    };
  };
};

const peer = (display, bus, url) => async () => () => startChromium(display, url, { DBUS_SESSION_BUS_ADDRESS: bus.address });

async function measure(name, start) {
  const paints = [];
  const shown = [];
  for (let i = 0; i < runs; i++) {
    const run = await coldStart(start);
    paints.push(run.paint);
    shown.push(run.shown);
    if (i < runs - 1) await run.program.stop();
    else {
      await sleep(idleMs);
      run.memory = treePssMiB(run.program.pid);
      run.processes = tree(run.program.pid).length;
      return { name, paints, shown, last: run };
    }
  }
}

const display = await Display.start();
// A desktop session has its bus running before any program starts; without one, each start
// would pay for launching a bus of its own.
const bus = await SessionBus.start();
const site = await serveStatic(resolve(repoRoot, 'frontend/out'));
try {
  const ours = await measure('LumoraAI desktop', app(display, bus));
  const roundTrips = await ours.last.program.session.runAsync(`
    const api = window.__LUMORA__;
    // The page's clock is coarse (whole milliseconds here): one reading over all the trips.
    const time = async (fn) => { const t = performance.now(); for (let i = 0; i < 1000; i++) await fn().catch(() => {}); return (performance.now() - t) / 1000; };
    return { unknown: await time(() => api.invoke('no_such_command')), emit: await time(() => api.event.emit('bench:noop', 1)) };`);
  await ours.last.program.stop();

  const chromium = await measure('Chromium --app', peer(display, bus, `${site.origin}/`));
  await chromium.last.program.stop();

  for (const m of [ours, chromium]) {
    console.log(`${m.name}: first paint ${fmt(m.paints)}; sign-in form in the page ${fmt(m.shown)}; idle PSS ${m.last.memory.toFixed(0)} MiB over ${m.last.processes} processes`);
  }
  const ratio = (a, b) => (a / b).toFixed(2);
  console.log(`ratio desktop/Chromium (goal ≤ 0.5): first paint ${ratio(median(ours.paints), median(chromium.paints))}, sign-in form ${ratio(median(ours.shown), median(chromium.shown))}, idle PSS ${ratio(ours.last.memory, chromium.last.memory)}`);
  console.log(`bridge round trip, mean of 1000 (goal < 1 ms): rejected unknown command ${roundTrips.value.unknown.toFixed(3)} ms; event emit ${roundTrips.value.emit.toFixed(3)} ms`);
} finally {
  await site.close();
  await bus.stop();
  await display.stop();
}
