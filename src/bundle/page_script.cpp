// The script injected into every embedded page: events, the bridge and window.__LUMORA__.
#include "bundle/page_script.hpp"

#include <nlohmann/json.hpp>

namespace lumora::bundle {
namespace {

// Placeholders are JSON values substituted as a whole, so no text can break out of them.
// The bridge runs in a script world of its own, out of reach of the page's scripts: only
// it sees the host's message channel and the token. Pages hand it requests as DOM events
// carrying JSON text and get the host's answer text back the same way.
constexpr std::string_view kBridgeScript = R"JS((() => {
  const token = __LUMORA_TOKEN__;
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.lumora;
  if (!channel) return;
  const answer = (id, text) =>
    document.dispatchEvent(new CustomEvent('lumora:answer', { detail: JSON.stringify({ id, text }) }));
  document.addEventListener('lumora:request', (e) => {
    let request;
    try { request = JSON.parse(String(e.detail)); } catch { return; }
    if (!request || typeof request.message !== 'object' || request.message === null) return;
    channel.postMessage(JSON.stringify({ ...request.message, token }))
      .then((text) => answer(request.id, String(text)),
        (error) => answer(request.id, JSON.stringify({ ok: false, error: String(error && error.message || error), code: 'failed' })));
  });
})();
)JS";

// The page's side of the bridge. invoke, service, emit and emitTo all end in send, which makes an
// id, stores the promise's resolver in pending under it and only then fires lumora:request;
// storing it later could miss a quick answer. The lumora:answer event with the same id removes the
// entry and resolves it, so answers may arrive in any order and a repeated one is ignored. listen
// and unlisten touch only the page's own listeners map and send the host nothing. The raw string
// ends at the first )JS", so the script must not contain that sequence.
constexpr std::string_view kScript = R"JS((() => {
  if (window.__LUMORA__) return;
  const config = __LUMORA_CONFIG__;
  // Read by the site's configuration before any request; release builds never set it.
  if (config.testPlatformOrigin) globalThis.__LUMORA_TEST_PLATFORM_ORIGIN__ = config.testPlatformOrigin;

  // Every request travels as JSON text through the bridge; the host answers {ok, value}
  // or {ok: false, error, code}.
  // A refusal is an Error with the host's stable code beside its Chinese text. Read as text
  // (String(e), JSON, the driver's serialisation) it is still just that text.
  class HostError extends Error {
    constructor(code, message) {
      super(message);
      this.name = 'HostError';
      this.code = code;
    }
    toString() { return this.message; }
    toJSON() { return this.message; }
  }
  const pending = new Map();
  let nextRequest = 1;
  document.addEventListener('lumora:answer', (e) => {
    let reply;
    try { reply = JSON.parse(String(e.detail)); } catch { return; }
    const settle = pending.get(reply.id);
    if (!settle) return;
    pending.delete(reply.id);
    settle(reply.text);
  });
  const send = async (message) => {
    const id = `${Date.now().toString(36)}-${nextRequest++}-${Math.random().toString(36).slice(2)}`;
    const text = await new Promise((resolve) => {
      pending.set(id, resolve);
      document.dispatchEvent(new CustomEvent('lumora:request', { detail: JSON.stringify({ id, message }) }));
    });
    const answer = JSON.parse(text);
    if (answer.ok) return answer.value;
    throw new HostError(typeof answer.code === 'string' ? answer.code : 'failed', String(answer.error));
  };

  const invoke = (cmd, args) => send({ kind: 'invoke', cmd: String(cmd), args: args === undefined ? {} : args });

  const listeners = new Map();
  let nextListener = 1;
  const deliver = (name, payload) => {
    const handlers = listeners.get(name);
    if (!handlers) return;
    for (const handler of [...handlers.values()]) {
      try { handler({ event: name, payload }); } catch (error) { console.error(error); }
    }
  };
  const event = Object.freeze({
    listen: async (name, handler) => {
      const id = nextListener++;
      if (!listeners.has(name)) listeners.set(name, new Map());
      listeners.get(name).set(id, handler);
      return () => { const handlers = listeners.get(name); if (handlers) handlers.delete(id); };
    },
    unlisten: async (name, handler) => {
      const handlers = listeners.get(name);
      if (!handlers) return;
      for (const [id, h] of handlers) if (h === handler) handlers.delete(id);
    },
    emit: (name, payload) => send({ kind: 'event', name: String(name), payload: payload === undefined ? null : payload }),
    emitTo: (target, name, payload) => send({ kind: 'event', target: String(target), name: String(name),
      payload: payload === undefined ? null : payload }),
  });

  const service = (name, op, args) => send({ kind: 'service', service: name, op, args: args || {} });

  const app = Object.freeze({
    getName: () => service('app', 'name'),
    getVersion: () => service('app', 'version'),
    getIdentifier: () => service('app', 'identifier'),
    getHostVersion: () => service('app', 'hostVersion'),
    getBundleType: () => service('app', 'bundleType'),
    supportsMultipleWindows: () => service('app', 'supportsMultipleWindows'),
    listen: (name, handler) => event.listen(name, handler),
    unlisten: (name, handler) => event.unlisten(name, handler),
  });

  const folders = ['appDataDir', 'appConfigDir', 'appCacheDir', 'appLogDir', 'downloadDir', 'documentDir',
    'homeDir', 'pictureDir', 'videoDir', 'tempDir'];
  const pathApi = {};
  for (const op of folders) pathApi[op] = () => service('path', op);
  pathApi.join = (...paths) => service('path', 'join', { paths: paths.map(String) });
  pathApi.resolve = (...paths) => service('path', 'resolve', { paths: paths.map(String) });
  for (const op of ['normalize', 'dirname', 'extname', 'isAbsolute']) pathApi[op] = (p) => service('path', op, { path: String(p) });
  pathApi.basename = (p, ext) => service('path', 'basename', ext === undefined ? { path: String(p) } : { path: String(p), ext: String(ext) });

  // Bytes travel as base64 text; an image is a host resource until it is closed.
  const toBase64 = (bytes) => {
    const view = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes instanceof ArrayBuffer ? bytes : Array.from(bytes));
    let text = '';
    for (let i = 0; i < view.length; i += 0x8000) text += String.fromCharCode(...view.subarray(i, i + 0x8000));
    return btoa(text);
  };
  const fromBase64 = (text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
  const resources = Object.freeze({ close: (rid) => service('resources', 'close', { rid }) });
  const imageOf = (rid) => Object.freeze({
    rid,
    rgba: async () => fromBase64(await service('image', 'rgba', { rid })),
    size: () => service('image', 'size', { rid }),
    close: () => resources.close(rid),
  });
  const image = Object.freeze({
    new: async (rgba, width, height) => imageOf(await service('image', 'new', { rgba: toBase64(rgba), width, height })),
    fromBytes: async (bytes) => imageOf(await service('image', 'fromBytes', { bytes: toBase64(bytes) })),
    fromPath: async (p) => imageOf(await service('image', 'fromPath', { path: String(p) })),
  });

  // Download progress arrives as events while the call runs.
  const withProgress = async (onEvent, run) => {
    const stop = typeof onEvent === 'function'
      ? await event.listen('desktop:update-download', (e) => onEvent(e.payload)) : null;
    try { return await run(); } finally { if (stop) stop(); }
  };
  const updater = Object.freeze({
    check: () => service('updater', 'check'),
    download: (onEvent) => withProgress(onEvent, () => service('updater', 'download')),
    install: () => service('updater', 'install'),
    downloadAndInstall: (onEvent) => withProgress(onEvent, () => service('updater', 'downloadAndInstall')),
  });

  const webview = Object.freeze({
    getAll: () => service('webview', 'getAll'),
    position: () => service('webview', 'position'),
    size: () => service('webview', 'size'),
    // Refused by builds without developer tools (release builds).
    toggleDevtools: () => service('webview', 'toggleDevtools'),
  });

  // Icons go to the host as an image resource, or as bytes; a path is read into an image.
  const withIcon = async (icon, run) => {
    if (icon === undefined || icon === null) return run(null);
    if (typeof icon.rid === 'number') return run(icon.rid);
    if (typeof icon === 'string') {
      const read = await image.fromPath(icon);
      try { return await run(read.rid); } finally { read.close().catch(() => {}); }
    }
    return run(toBase64(icon));
  };
  // A handler of a chosen item or a tray icon hears the host's event for its id.
  const onEventFor = (name, id, handler) => (typeof handler === 'function'
    ? event.listen(name, (e) => { if (e.payload && e.payload.id === id) handler(e.payload); })
    : Promise.resolve());

  // Menus: records held by the host; each object names its resource.
  let nextItem = 1;
  const plainOptions = async (options) => {
    const out = {};
    for (const [key, value] of Object.entries(options || {})) {
      if (typeof value === 'function' || key === 'icon') continue;
      out[key] = value;
    }
    if (typeof (options || {}).action === 'function') {
      if (!out.id) out.id = `lumora-page-item-${nextItem++}`;
      await onEventFor('desktop:menu-event', out.id, options.action);
    }
    if (Array.isArray(out.items)) {
      out.items = await Promise.all(out.items.map((item) => (item && typeof item.rid === 'number'
        ? item.rid : plainOptions(item))));
    }
    return out;
  };
  const menuObject = (record) => {
    if (!record) return null;
    const { rid, kind, id } = record;
    const call = (op, args) => service('menu', op, { rid, ...(args || {}) });
    const rids = (items) => (Array.isArray(items) ? items : [items]).map((i) => (typeof i === 'number' ? i : i.rid));
    const api = { rid, kind, id, close: () => resources.close(rid) };
    if (kind === 'Menu' || kind === 'Submenu') {
      Object.assign(api, {
        append: (items) => call('append', { items: rids(items) }),
        prepend: (items) => call('prepend', { items: rids(items) }),
        insert: (items, position) => call('insert', { items: rids(items), position }),
        remove: (item) => call('remove', { item: typeof item === 'number' ? item : item.rid }),
        removeAt: async (position) => menuObject(await call('removeAt', { position })),
        items: async () => (await call('items')).map(menuObject),
        get: async (itemId) => menuObject(await call('get', { id: String(itemId) })),
        // At the pointer, or at a position in the page (logical pixels).
        popup: (at) => call('popup', at ? { position: { x: at.x, y: at.y } } : {}),
        setAsAppMenu: () => call('setAsAppMenu'),
        setAsWindowMenu: () => call('setAsWindowMenu'),
      });
    }
    if (kind !== 'Menu') {
      Object.assign(api, {
        text: () => call('text'),
        setText: (text) => call('setText', { text: String(text) }),
        isEnabled: () => call('isEnabled'),
        setEnabled: (enabled) => call('setEnabled', { enabled: Boolean(enabled) }),
        setAccelerator: (accelerator) => call('setAccelerator', { accelerator: accelerator ? String(accelerator) : '' }),
      });
    }
    if (kind === 'CheckMenuItem') {
      Object.assign(api, {
        isChecked: () => call('isChecked'),
        setChecked: (checked) => call('setChecked', { checked: Boolean(checked) }),
      });
    }
    if (kind === 'IconMenuItem' || kind === 'Submenu') {
      api.setIcon = (icon) => withIcon(icon, (value) => call('setIcon', { icon: value }));
    }
    return Object.freeze(api);
  };
  const menuKind = (kind) => Object.freeze({
    new: async (options) => {
      const made = menuObject(await service('menu', 'new', { kind, options: await plainOptions(options) }));
      if (options && options.icon !== undefined && made.setIcon) await made.setIcon(options.icon);
      return made;
    },
  });
  const menu = Object.freeze({
    Menu: menuKind('Menu'), Submenu: menuKind('Submenu'), MenuItem: menuKind('MenuItem'),
    CheckMenuItem: menuKind('CheckMenuItem'), PredefinedMenuItem: menuKind('PredefinedMenuItem'),
    IconMenuItem: menuKind('IconMenuItem'),
  });

  // Tray icons a page adds beside the application's own.
  const trayObject = (record) => {
    if (!record) return null;
    const { rid, id } = record;
    const call = (op, args) => service('tray', op, { rid, ...(args || {}) });
    return Object.freeze({
      rid, id,
      setIcon: (icon) => withIcon(icon, (value) => call('setIcon', { icon: value })),
      setMenu: (m) => call('setMenu', { menu: m ? m.rid : null }),
      setTooltip: (tooltip) => call('setTooltip', { tooltip: tooltip ? String(tooltip) : '' }),
      setTitle: (title) => call('setTitle', { title: title ? String(title) : '' }),
      setVisible: (visible) => call('setVisible', { visible: Boolean(visible) }),
      setTempDirPath: (path) => call('setTempDirPath', { path: path ? String(path) : null }),
      setIconAsTemplate: (asTemplate) => call('setIconAsTemplate', { asTemplate: Boolean(asTemplate) }),
      setShowMenuOnLeftClick: (onLeft) => call('setShowMenuOnLeftClick', { onLeft: Boolean(onLeft) }),
      close: () => resources.close(rid),
    });
  };
  const tray = Object.freeze({
    new: async (options) => {
      const o = options || {};
      const plain = {};
      for (const key of ['id', 'tooltip', 'title', 'visible', 'menuOnLeftClick', 'showMenuOnLeftClick']) {
        if (o[key] !== undefined) plain[key] = o[key];
      }
      if (o.menu) plain.menu = o.menu.rid;
      const made = trayObject(await withIcon(o.icon, (icon) => service('tray', 'new', { options: { ...plain, icon } })));
      await onEventFor('desktop:tray-event', made.id, o.action);
      return made;
    },
    getById: async (id) => trayObject(await service('tray', 'getById', { id: String(id) })),
    removeById: (id) => service('tray', 'removeById', { id: String(id) }),
  });

  // Every window operation goes to the host, which refuses what the window is not granted.
  const windowOps = ['show', 'hide', 'close', 'minimize', 'maximize', 'unmaximize', 'toggleMaximize',
    'setFocus', 'startDragging', 'title', 'innerSize', 'outerSize', 'innerPosition', 'outerPosition',
    'scaleFactor', 'isVisible', 'isFocused', 'isMinimized', 'isMaximized', 'isDecorated', 'isResizable',
    'isAlwaysOnTop', 'isFullscreen', 'isMaximizable', 'isMinimizable', 'isClosable', 'theme', 'cursorPosition',
    'currentMonitor', 'primaryMonitor', 'availableMonitors', 'center', 'setFullscreen', 'setAlwaysOnTop', 'setResizable', 'setDecorations',
    'setMinSize', 'setMaxSize'];
  const windowApi = {};
  for (const op of windowOps) windowApi[op] = (value) => service('window', op, value === undefined ? {} : { value });
  windowApi.setTitle = (title) => service('window', 'setTitle', { title: String(title) });
  windowApi.setSize = (size) => service('window', 'setSize', { size });
  windowApi.setPosition = (position) => service('window', 'setPosition', { position });
  windowApi.monitorFromPoint = (x, y) => service('window', 'monitorFromPoint', { x, y });

  const options = (value) => (typeof value === 'string' ? { title: value } : value || {});
  const dialog = Object.freeze({
    message: (message, opts) => service('dialog', 'message', { ...options(opts), message: String(message) }),
    ask: (message, opts) => service('dialog', 'ask', { ...options(opts), message: String(message) }),
    confirm: (message, opts) => service('dialog', 'confirm', { ...options(opts), message: String(message) }),
    open: (opts) => service('dialog', 'open', opts || {}),
    save: (opts) => service('dialog', 'save', opts || {}),
  });

  const opener = Object.freeze({
    openUrl: (url) => service('opener', 'openUrl', { url: String(url) }),
    revealItemInDir: (path) => service('opener', 'revealItemInDir', { path: String(path) }),
  });

  // Native message boxes: alert returns at once, confirm answers with a promise.
  window.alert = function alert(message) {
    dialog.message(arguments.length ? String(message) : '').catch(() => {});
  };
  window.confirm = function confirm(message) {
    return dialog.confirm(arguments.length ? String(message) : '');
  };

  // Links meant for a new window open in the desktop's own handler; the rest stay here.
  const external = ['http:', 'https:', 'mailto:', 'tel:'];
  window.addEventListener('click', (e) => {
    if (e.defaultPrevented || e.button !== 0 || e.metaKey || e.altKey) return;
    const anchor = e.composedPath().find((el) => el instanceof HTMLAnchorElement);
    if (!anchor || !anchor.href) return;
    if (anchor.target !== '_blank' && !e.ctrlKey && !e.shiftKey) return;
    let url;
    try { url = new URL(anchor.href, location.href); } catch { return; }
    if (!external.includes(url.protocol)) return;
    e.preventDefault();
    opener.openUrl(url.href).catch(() => {});
  });

  // Videos the host composed play from its local media address; null when there is none.
  const localMedia = Object.freeze({
    url: (path) => (config.mediaBase
      ? config.mediaBase + String(path).split('/').map(encodeURIComponent).join('/')
      : null),
  });

  const api = Object.freeze({ invoke, event, app, path: Object.freeze(pathApi), image, resources, updater, webview,
    menu, tray,
    window: Object.freeze(windowApi),
    dialog, opener, localMedia });
  Object.defineProperty(window, '__LUMORA__', { value: api, enumerable: false, configurable: false, writable: false });
  // The host delivers application events through this entry point.
  Object.defineProperty(window, '__LUMORA_DELIVER__', { value: deliver, enumerable: false, configurable: false, writable: false });
})();
)JS";

}  // namespace

// Gives the bridge its token by replacing the placeholder in a copy of the template. The result
// contains the token in plain text, so it belongs only in the separate script world, never in the
// page's; page_script accordingly takes no token. In the posted object the token is written after
// the spread of the page's message, so a token member sent by a page is overwritten by the real
// one. That order has to stay. A rejected post is turned into an answer with ok false and code
// 'failed', so the waiting promise in the page still settles.
std::string bridge_script(std::string_view token) {
  // The template is a constant shared by all calls. Each call changes a copy, so a second call
  // with another token still finds the placeholder in place.
  std::string script(kBridgeScript);
  // Has to match the spelling in kBridgeScript exactly. If the name is changed on one side only,
  // find gives npos and replace throws std::out_of_range instead of handing out a script without a
  // token.
  constexpr std::string_view placeholder = "__LUMORA_TOKEN__";
  // dump() supplies the quotation marks and the escapes, which is why the template has none around
  // the placeholder. The token abc gives const token = "abc"; and a"b gives "a\"b", still one
  // string literal. Adding quotation marks in the template would end the literal at once and break
  // the script. The token must be valid UTF-8, or dump() throws.
  script.replace(script.find(placeholder), placeholder.size(), nlohmann::json(token).dump());
  // This script has to be running before the page sends its first request. Requests are DOM
  // events, which are not kept for listeners added later, so one fired too early would get no
  // answer. It also needs the host's lumora message handler to be registered beforehand: without
  // that channel the script returns before it adds its listener.
  return script;
}

// Produces the script for one page from the values given, with no state kept between calls.
// Running it defines two fixed properties on window: __LUMORA__, the frozen object pages call, and
// __LUMORA_DELIVER__, which the host calls with an event name and payload. Delivery goes over a
// copy of the handlers, so one that removes itself or adds another does not disturb the round, and
// an exception from one handler is logged while the others still run. Both property names are a
// contract with code outside the script and cannot be changed here alone.
std::string page_script(const PageScriptValues& values) {
  // Each pair starts with a string, so the library builds an object, not an array of arrays. The
  // script reads members by these exact names, so a name changed here has to change in kScript as
  // well. An empty media_base is passed on as "", which JavaScript treats as false, and
  // localMedia.url then answers null. Otherwise the path is appended to it directly after encoding
  // each segment: "a b/c.mp4" adds "a%20b/c.mp4" with no separator in between, so the base has to
  // bring its own.
  nlohmann::json config = {
      {"appName", values.app_name},
      {"appVersion", values.app_version},
      {"identifier", values.identifier},
      {"mediaBase", values.media_base},
  };
  // With an empty origin the member is left out, config.testPlatformOrigin reads as undefined and
  // the script sets no global. When it is present, the global is set near the top of the script,
  // ahead of everything that can send a request, because a value arriving later would miss the
  // site's configuration.
  if (!values.test_platform_origin.empty())
    config["testPlatformOrigin"] = values.test_platform_origin;
  // Some orders inside this template matter when it is edited. withProgress waits for its listener
  // before it starts the download and removes it in finally, so early progress is heard and a
  // failed download leaves no listener behind. withIcon closes an image it read from a path only
  // after the operation has finished, since the host is given just the resource's number. toBase64
  // converts 0x8000 bytes at a time, because spreading a large array into one call can exceed the
  // engine's argument limit: 40000 bytes go as 32768 and 7232.
  std::string script(kScript);
  // find takes the first occurrence and only that one is replaced. The name must therefore not
  // appear earlier in kScript, not even in a script comment, and a second use further down would
  // stay as an undefined identifier.
  constexpr std::string_view placeholder = "__LUMORA_CONFIG__";
  // Plain replacement leaves the script's many braces and ${...} templates alone, where a format
  // string would need every brace doubled. The compact JSON stands where JavaScript expects an
  // expression: with name A, version 1, identifier i and no media base the line becomes const
  // config = {"appName":"A","appVersion":"1","identifier":"i","mediaBase":""}; and quotation marks
  // or backslashes in a value arrive escaped. As with the token, the values must be valid UTF-8,
  // or dump() throws.
  script.replace(script.find(placeholder), placeholder.size(), config.dump());
  // The text may run twice in the same window: its first statement returns when window.__LUMORA__
  // exists. Without that test a second run would replace alert and confirm again, add another
  // click listener, so that one link would be opened twice, and then throw, because the property
  // cannot be redefined with a new value.
  return script;
}

}  // namespace lumora::bundle
