// Tray icons a page adds through window.__LUMORA__.tray, in the XEmbed tray as a user meets them.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { Display, Driver, Profile, SessionBus, repoRoot, waitFor } from './harness.mjs';
import { recordEvents, heard, waitForEvent, runInOutsideFrame, outsideReach, outsideRefusal, clickAt, screenshot } from './page_helpers.mjs';

let display;
let profile;
let bus;
let driver;
let session;

const icons = (id) => display.trayIcons(id);
const iconBytes = [...readFileSync(join(repoRoot, 'icons/32x32.png'))];

before(async () => {
  display = await Display.start({ tray: true });
  profile = new Profile();
  // A bus without a StatusNotifier watcher: the icons go to the XEmbed tray (trayer).
  bus = await SessionBus.start();
  driver = await Driver.start(display, profile, { DBUS_SESSION_BUS_ADDRESS: bus.address });
  session = await driver.launch();
  await session.waitForPath('/login/');
  await waitFor(() => icons('lumora-tray').length === 1, { what: 'the app tray icon' });
  await recordEvents(session, ['desktop:tray-event', 'desktop:menu-event']);
});

after(async () => {
  await session?.close();
  await driver?.stop();
  await bus?.stop();
  await display?.stop();
  await profile?.processesEnded();
  profile?.remove();
});

test('a page tray icon shows with its menu, reports clicks and chosen items, and goes when removed', async () => {
  const made = await session.runAsync(`const { tray, menu } = window.__LUMORA__;
    window.__chosen = [];
    const items = await menu.Menu.new({ items: [
      { id: 'open-task', text: '打开任务', action: (e) => window.__chosen.push(e.id) },
      { id: 'pause', text: '暂停同步' },
    ] });
    const icon = await tray.new({ id: 'demo-tray', icon: new Uint8Array(args[0]), tooltip: '同步中', menu: items,
      action: (e) => window.__chosen.push(e.type + ':' + e.button + ':' + e.buttonState) });
    const again = await tray.getById('demo-tray');
    return { id: icon.id, sameRid: again.rid === icon.rid, missing: await tray.getById('nope') };`, iconBytes);
  assert.deepEqual(made.value, { id: 'demo-tray', sameRid: true, missing: null });
  // The tray lays its icons out again as one joins: clicked once it is shown and has stopped moving.
  let seen;
  const icon = await waitFor(() => {
    const now = icons('demo-tray')[0];
    const settled = now && display.isViewable(now.id) && seen?.x === now.x && seen?.y === now.y;
    seen = now;
    return settled ? now : null;
  }, { what: 'page tray icon in the tray, in its place' });
  assert.equal(icons('lumora-tray').length, 1, 'the app icon stays');

  // A left click: the page hears it, and no menu opens.
  clickAt(display, icon.x, icon.y, 1);
  await waitForEvent(session, (e) => e.event === 'desktop:tray-event' && e.payload.buttonState === 'Up',
    'tray click event');
  const click = (await heard(session)).filter((e) => e.event === 'desktop:tray-event');
  assert.deepEqual(click.at(-1).payload, { id: 'demo-tray', type: 'Click', button: 'Left', buttonState: 'Up' });
  assert.equal(display.trayMenu(), null);

  // The right button opens the page's menu; its first item reaches the item's action.
  clickAt(display, icon.x, icon.y, 3);
  const menu = await waitFor(() => display.trayMenu(), { what: 'page tray menu' });
  screenshot(display, 'tray-menu');
  clickAt(display, menu.x + 30, menu.y + Math.floor(menu.height / 4));
  await waitFor(async () => (await session.run('return window.__chosen')).includes('open-task'), { what: 'menu action' });
  const events = (await heard(session)).filter((e) => e.event === 'desktop:menu-event');
  assert.deepEqual(events.map((e) => e.payload), [{ id: 'open-task' }]);

  // Menu on the left button once asked for.
  await session.runAsync("await (await window.__LUMORA__.tray.getById('demo-tray')).setShowMenuOnLeftClick(true)");
  clickAt(display, icon.x, icon.y, 1);
  const leftMenu = await waitFor(() => display.trayMenu(), { what: 'menu on left click' });
  display.x('xdotool', ['key', 'Escape']);
  await waitFor(() => display.trayMenu() === null || display.trayMenu().id !== leftMenu.id, { what: 'menu closed' });

  // Hidden and shown again, then removed: the tray follows each time.
  await session.runAsync("await (await window.__LUMORA__.tray.getById('demo-tray')).setVisible(false)");
  await waitFor(() => icons('demo-tray').length === 0, { what: 'icon hidden' });
  await session.runAsync("await (await window.__LUMORA__.tray.getById('demo-tray')).setVisible(true)");
  await waitFor(() => icons('demo-tray').length === 1, { what: 'icon shown' });
  const removed = await session.runAsync(`const { tray } = window.__LUMORA__;
    return [await tray.removeById('demo-tray'), await tray.removeById('demo-tray'), await tray.getById('demo-tray')];`);
  assert.deepEqual(removed.value, [true, false, null]);
  await waitFor(() => icons('demo-tray').length === 0, { what: 'icon removed' });
  assert.equal(icons('lumora-tray').length, 1);
});

test('a page tray changes its icon, texts and menu; the app icon is out of its reach', async () => {
  const answer = await session.runAsync(`const { tray, menu, image } = window.__LUMORA__;
    const icon = await tray.new({ id: 'second-tray', tooltip: '一', title: '标题' });
    const red = await image.new(new Uint8Array(16 * 16 * 4).fill(200), 16, 16);
    const done = [];
    for (const step of [() => icon.setIcon(red), () => icon.setIcon(new Uint8Array(args[0])), () => icon.setTooltip('二'),
      () => icon.setTitle('新标题'), async () => icon.setMenu(await menu.Menu.new({ items: [{ item: 'quit' }] })),
      () => icon.setMenu(null), () => icon.setTempDirPath('/tmp'), () => icon.setIconAsTemplate(true)]) {
      done.push(await step().then(() => 'ok', (e) => e));
    }
    const refused = [];
    for (const step of [() => icon.setIcon(new Uint8Array([1, 2, 3])), () => tray.new({ id: 'lumora-tray' }),
      () => tray.new({ id: 'second-tray' }), () => tray.removeById('lumora-tray')]) {
      refused.push(await step().then((v) => v, (e) => e));
    }
    await icon.close();
    return { done, refused, gone: await tray.getById('second-tray') };`, iconBytes);
  const v = answer.value;
  assert.ok(v, JSON.stringify(answer));
  assert.deepEqual(v.done, Array(8).fill('ok'));
  assert.match(v.refused[0], /^无法读取图像: /);
  assert.deepEqual(v.refused.slice(1), ['托盘图标已存在: lumora-tray', '托盘图标已存在: second-tray', false]);
  assert.equal(v.gone, null);
  await waitFor(() => icons('second-tray').length === 0, { what: 'closed icon leaves the tray' });
  assert.equal(icons('lumora-tray').length, 1);
});

test('a page of another origin inside the window cannot reach the tray', async () => {
  const answer = await runInOutsideFrame(session, outsideReach("(api) => api.tray.new({ id: 'outside-tray' })"));
  assert.deepEqual(answer.value.own, { api: 'undefined', channel: 'undefined' });
  assert.match(answer.value.viaParent, outsideRefusal);
  assert.match(answer.value.viaEvents, outsideRefusal);
  assert.equal(icons('outside-tray').length, 0);
  assert.equal((await session.runAsync("return await window.__LUMORA__.tray.getById('outside-tray')")).value, null);
});
