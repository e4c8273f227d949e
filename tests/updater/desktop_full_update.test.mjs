// A whole update of the real application: the package of this build (3.6.2) is installed
// for a private user, a 3.6.3 package is built from the same sources, signed with minisign
// and served on loopback; the installed 3.6.2 finds it, installs it and exits 0, and the
// next start is 3.6.3.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { execFileSync } from 'node:child_process';
import { writeFileSync, readFileSync, existsSync, chmodSync, readlinkSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { Display, Driver, Profile, Session, appBinary, waitFor } from '../desktop/harness.mjs';

const kFrom = '3.6.2';
const kTo = '3.6.3';
const buildDir = resolve(appBinary, '../..');

let display;
let profile;
let server;

function cacheValue(name) {
  const line = readFileSync(join(buildDir, 'CMakeCache.txt'), 'utf8').split('\n').find((l) => l.startsWith(`${name}:`));
  return line?.slice(line.indexOf('=') + 1);
}

function run(cmd, args, options = {}) {
  return execFileSync(cmd, args, { stdio: ['ignore', 'pipe', 'pipe'], encoding: 'utf8', ...options });
}

// Builds the package of `version` in a build folder of its own from the sources this build
// came from; the web client export of this build is packed as it is.
function buildPackage(version) {
  const dir = version === cacheValue('LUMORA_VERSION') ? buildDir : `${buildDir}-package-${version}`;
  if (dir !== buildDir) {
    run('cmake', ['-S', cacheValue('CMAKE_HOME_DIRECTORY'), '-B', dir, '-G', 'Ninja',
      `-DLUMORA_VERSION=${version}`, '-DLUMORA_BUILD_FRONTEND=OFF', '-DCMAKE_BUILD_TYPE=Release']);
    run('cmake', ['--build', dir, '--target', 'lumora_desktop', '-j', '2'], { timeout: 30 * 60 * 1000 });
  }
  run('cpack', [], { cwd: dir });
  const file = join(dir, `lumora-desktop-${version}-linux-x86_64.sh`);
  assert.ok(existsSync(file), `package ${file}`);
  return file;
}

before(async () => {
  display = await Display.start();
  profile = new Profile();
});

after(async () => {
  await new Promise((r) => (server ? server.close(r) : r()));
  await display?.stop();
  profile?.remove();
});

test(`the installed ${kFrom} updates itself to ${kTo} and the next start is ${kTo}`, { timeout: 40 * 60 * 1000 }, async () => {
  assert.equal(cacheValue('LUMORA_VERSION'), kFrom, 'this build is the version being updated');
  const fromPackage = buildPackage(kFrom);
  const toPackage = buildPackage(kTo);

  // The release key of this test, and the signed manifest the server hands out.
  const pub = join(profile.root, 'release.pub');
  const key = join(profile.root, 'release.key');
  run('minisign', ['-G', '-W', '-p', pub, '-s', key]);
  run('minisign', ['-S', '-s', key, '-m', toPackage, '-x', join(profile.root, 'to.minisig'), '-t', `lumora-desktop ${kTo} linux-x86_64`]);
  const bytes = readFileSync(toPackage);
  // The manifest waits until the driver's session stands: an app that updates and leaves
  // before that would take the session down with it.
  let openGate;
  const gate = new Promise((r) => { openGate = r; });
  server = createServer(async (req, res) => {
    if (req.url === '/api/version/desktop/latest.json') {
      await gate;
      res.writeHead(200, { 'Content-Type': 'application/json' }).end(JSON.stringify({
        version: kTo,
        platforms: { 'linux-x86_64': {
          url: `${origin}/api/version/desktop/files/${encodeURIComponent(toPackage.split('/').pop())}`,
          signature: readFileSync(join(profile.root, 'to.minisig')).toString('base64'),
        } },
      }));
    } else if (req.url.startsWith('/api/version/desktop/files/')) {
      res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': bytes.length }).end(bytes);
    } else {
      res.writeHead(404).end();
    }
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const origin = `http://127.0.0.1:${server.address().port}`;

  // Install the current version for the private user, as a person would.
  run(fromPackage, ['--passive'], { env: profile.env() });
  const launcher = join(profile.home, '.local/bin/lumora_desktop');
  const current = join(profile.home, '.local/opt/lumora-desktop/current');
  assert.ok(readlinkSync(current).startsWith(`release-${kFrom}.`));

  const env = { LUMORA_UPDATE_ENDPOINT: `${origin}/api/version/desktop/latest.json`, LUMORA_UPDATE_PUBKEY: readFileSync(pub).toString('base64') };
  const launch = async (binary) => {
    const driver = await Driver.start(display, profile, env);
    const created = await driver.request('POST', '/session', {
      capabilities: { alwaysMatch: { browserName: 'LumoraAI', 'webkitgtk:browserOptions': { binary, args: ['--automation'] } } },
    });
    return { driver, session: new Session(driver, created.sessionId) };
  };

  // First start: the installed version finds the newer one, hands over and leaves with 0.
  const status = join(profile.root, 'first-exit');
  const recorded = join(profile.bin, 'lumora_desktop_recorded');
  writeFileSync(recorded, `#!/bin/sh\n"${launcher}" "$@"\necho $? > "${status}"\n`);
  chmodSync(recorded, 0o755);
  const first = await launch(recorded);
  openGate();
  try {
    await waitFor(() => existsSync(status), { what: 'the old version to exit', timeout: 120000 });
    assert.equal(readFileSync(status, 'utf8').trim(), '0');
    await waitFor(() => readlinkSync(current).startsWith(`release-${kTo}.`), { what: 'the new version installed', timeout: 120000 });
  } finally {
    await first.session.close();
    await first.driver.stop();
  }

  // Next start: the new version, which finds nothing newer and stays.
  const second = await launch(launcher);
  try {
    await second.session.waitForPath('/login/');
    assert.deepEqual(await second.session.runAsync('return await window.__LUMORA__.app.getVersion()'), { value: kTo });
  } finally {
    await second.session.close();
    await second.driver.stop();
  }
});
