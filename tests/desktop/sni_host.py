#!/usr/bin/python3
"""A StatusNotifierWatcher with a host, as a desktop panel runs one, for the tray tests.

Options: --no-host reports that no host is registered; --refuse-items answers every item
registration with an error.

Owns org.kde.StatusNotifierWatcher on the session bus of DBUS_SESSION_BUS_ADDRESS, reports a
registered host, and takes the items that register. Reports and answers go to standard output
as JSON lines: {"ready": true} once the name is owned, {"registered": service} per item. Standard
input takes one JSON request a line, {"seq": n, "op": ...}, answered by {"seq": n, "ok": value}
or {"seq": n, "error": text}:
  item                      every StatusNotifierItem property of the last item
  layout                    the dbusmenu layout of its menu, as {id, props, children}
  activate / secondary      Activate / SecondaryActivate at (x, y)
  scroll                    Scroll(delta, orientation)
  event                     dbusmenu Event(id, event) with empty data
"""
import json
import sys

from gi.repository import Gio, GLib

WATCHER = 'org.kde.StatusNotifierWatcher'
ITEM = 'org.kde.StatusNotifierItem'
MENU = 'com.canonical.dbusmenu'

INTROSPECTION = '''<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>'''

NO_HOST = '--no-host' in sys.argv[1:]
REFUSE_ITEMS = '--refuse-items' in sys.argv[1:]

bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
items = []  # (bus name, object path)


def say(message):
    sys.stdout.write(json.dumps(message, ensure_ascii=False) + '\n')
    sys.stdout.flush()


def on_call(connection, sender, path, interface, method, params, invocation):
    if method == 'RegisterStatusNotifierItem' and REFUSE_ITEMS:
        invocation.return_dbus_error('org.freedesktop.DBus.Error.AccessDenied', 'items refused')
    elif method == 'RegisterStatusNotifierItem':
        service = params.unpack()[0]
        # An item may register by object path; its bus name is then the caller's.
        name, item_path = (sender, service) if service.startswith('/') else (service, '/StatusNotifierItem')
        items.append((name, item_path))
        invocation.return_value(None)
        connection.emit_signal(None, '/StatusNotifierWatcher', WATCHER, 'StatusNotifierItemRegistered',
                               GLib.Variant('(s)', (name + item_path,)))
        say({'registered': name})
    else:
        invocation.return_value(None)


def on_property(connection, sender, path, interface, name):
    if name == 'RegisteredStatusNotifierItems':
        return GLib.Variant('as', [n + p for n, p in items])
    if name == 'IsStatusNotifierHostRegistered':
        return GLib.Variant('b', not NO_HOST)
    if name == 'ProtocolVersion':
        return GLib.Variant('i', 0)
    return None


def call(dest, path, interface, method, params, reply_type=None):
    reply = bus.call_sync(dest, path, interface, method, params,
                          GLib.VariantType(reply_type) if reply_type else None,
                          Gio.DBusCallFlags.NO_AUTO_START, 5000, None)
    return reply.unpack() if reply is not None else None


def layout_of(node):
    ident, props, children = node
    return {'id': ident, 'props': props, 'children': [layout_of(c) for c in children]}


def answer(request):
    name, path = items[-1]
    op = request['op']
    if op == 'item':
        return call(name, path, 'org.freedesktop.DBus.Properties', 'GetAll',
                    GLib.Variant('(s)', (ITEM,)), '(a{sv})')[0]
    menu = call(name, path, 'org.freedesktop.DBus.Properties', 'Get',
                GLib.Variant('(ss)', (ITEM, 'Menu')), '(v)')[0]
    if op == 'layout':
        revision, root = call(name, menu, MENU, 'GetLayout', GLib.Variant('(iias)', (0, -1, [])),
                              '(u(ia{sv}av))')
        return {'revision': revision, 'layout': layout_of(root)}
    if op == 'event':
        return call(name, menu, MENU, 'Event',
                    GLib.Variant('(isvu)', (request['id'], request['event'], GLib.Variant('s', ''), 0)))
    if op in ('activate', 'secondary'):
        method = 'Activate' if op == 'activate' else 'SecondaryActivate'
        return call(name, path, ITEM, method, GLib.Variant('(ii)', (request['x'], request['y'])))
    if op == 'scroll':
        return call(name, path, ITEM, 'Scroll',
                    GLib.Variant('(is)', (request['delta'], request['orientation'])))
    raise ValueError('unknown op ' + op)


def on_input(channel, condition):
    line = sys.stdin.readline()
    if not line:
        loop.quit()
        return False
    if not line.strip():
        return True
    request = json.loads(line)
    try:
        say({'seq': request['seq'], 'ok': answer(request)})
    except Exception as error:  # every failure goes back to the test as text
        say({'seq': request['seq'], 'error': str(error)})
    return True


node = Gio.DBusNodeInfo.new_for_xml(INTROSPECTION)
bus.register_object('/StatusNotifierWatcher', node.interfaces[0], on_call, on_property, None)
Gio.bus_own_name_on_connection(bus, WATCHER, Gio.BusNameOwnerFlags.DO_NOT_QUEUE,
                               lambda *_: say({'ready': True}), lambda *_: say({'lost': True}))
GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.PRIORITY_DEFAULT, GLib.IO_IN | GLib.IO_HUP,
                  on_input)
loop = GLib.MainLoop()
loop.run()
