#!/bin/sh
# Runs a command against a private Secret Service: its own D-Bus session, a fresh HOME
# and a gnome-keyring-daemon whose login keyring is created and unlocked from stdin,
# so no prompt ever appears. Usage: with_keyring.sh COMMAND [ARGS...]
set -eu
if [ -z "${LUMORA_KEYRING_INNER:-}" ]; then
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  mkdir -m 700 "$scratch/home" "$scratch/run"
  # Not exec: the trap removes the scratch folder once the session has ended.
  LUMORA_KEYRING_INNER=1 HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/run" \
    XDG_DATA_HOME="$scratch/home/.local/share" XDG_CONFIG_HOME="$scratch/home/.config" \
    XDG_CACHE_HOME="$scratch/home/.cache" \
    dbus-run-session -- "$0" "$@"
  exit $?
fi
# Inside the session: no display, so a prompt could never reach a developer's screen.
unset DISPLAY WAYLAND_DISPLAY
# The daemon runs in the foreground as our child, so it can be ended and waited for before the
# scratch folder goes: left to notice the bus closing, it could still write keyring files there.
printf '%s' "lumora-test-keyring" |
  gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null &
daemon=$!
gdbus wait --session --timeout 30 org.freedesktop.secrets
status=0
"$@" || status=$?
kill "$daemon" 2>/dev/null || true
wait "$daemon" 2>/dev/null || true
exit "$status"
