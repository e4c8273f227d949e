// A page's tray icon on a desktop whose panel is a StatusNotifier host: the icon is an item of
// its own beside the app's, and its changes reach the panel as a panel reads them.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { Display, Driver, Profile, SessionBus, SniHost, waitFor } from './harness.mjs';
import { recordEvents, waitForEvent } from './page_helpers.mjs';

let display;
let profile;
let bus;
let host;
let driver;
let session;

const labels = (layout) => layout.layout.children.map((c) => c.props.label);

before(async () => {
  display = await Display.start();
  profile = new Profile();
  bus = await SessionBus.start();
  host = await SniHost.start(bus.address);
  driver = await Driver.start(display, profile, { DBUS_SESSION_BUS_ADDRESS: bus.address });
  session = await driver.launch();
  await session.waitForPath('/login/');
  await waitFor(() => host.registrations() === 1, { what: 'the app item' });
  await recordEvents(session, ['desktop:tray-event', 'desktop:menu-event']);
});

after(async () => {
  await session?.close();
  await driver?.stop();
  await host?.stop();
  await bus?.stop();
  await display?.stop();
  await profile?.processesEnded();
  profile?.remove();
});

test('a page tray icon is an item of its own; its texts, menu and visibility follow the page', async () => {
  const made = await session.runAsync(`const { tray, menu } = window.__LUMORA__;
    const items = await menu.Menu.new({ items: [{ id: 'open-task', text: '打开任务' }, { id: 'pause', text: '暂停同步' }] });
    const icon = await tray.new({ id: 'sni-page', tooltip: '同步中', menu: items });
    return icon.id;`);
  assert.equal(made.value, 'sni-page');
  await waitFor(() => host.registrations() === 2, { what: 'the page item' });
  const item = await host.request('item');
  assert.equal(item.Id, 'sni-page');
  assert.equal(item.Menu, '/MenuBar/sni_page');
  assert.deepEqual(item.ToolTip[2], '同步中');
  assert.deepEqual(labels(await host.request('layout')), ['打开任务', '暂停同步']);

  // The panel's primary click and a chosen item reach the page.
  await host.request('activate', { x: 5, y: 5 });
  await waitForEvent(session, (e) => e.event === 'desktop:tray-event', 'tray click');
  await host.request('event', { id: 2, event: 'clicked' });
  await waitForEvent(session, (e) => e.event === 'desktop:menu-event' && e.payload.id === 'pause', 'menu item');

  await session.runAsync(`const { tray, menu } = window.__LUMORA__;
    const icon = await tray.getById('sni-page');
    await icon.setTooltip('已暂停');
    await icon.setTitle('同步');
    await icon.setMenu(await menu.Menu.new({ items: [{ id: 'resume', text: '继续同步' }, { item: 'separator' }, { item: 'quit' }] }));
    await icon.setShowMenuOnLeftClick(true);
    await icon.setVisible(false);`);
  const changed = await host.request('item');
  assert.deepEqual([changed.ToolTip[2], changed.Title, changed.ItemIsMenu, changed.Status], ['已暂停', '同步', true, 'Passive']);
  const layout = await host.request('layout');
  assert.equal(layout.revision, 2);
  assert.deepEqual(labels(layout), ['继续同步', undefined, '退出']);
  assert.equal(layout.layout.children[1].props.type, 'separator');
});
