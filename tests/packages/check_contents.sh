#!/usr/bin/env bash
# What the two Debian packages hold and declare: files in their places, icons of the sizes
# their folders name, a valid desktop entry and AppStream metainfo, the control fields.
#   tests/packages/check_contents.sh DEBS_DIR
set -uo pipefail
debs=$(cd "${1:?usage: check_contents.sh DEBS_DIR}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() {
  local what=$1
  shift
  if "$@"; then echo "ok - $what"; else echo "not ok - $what"; failures=$((failures + 1)); fi
}

desktop_deb=$(ls "$debs"/lumora-desktop_*_amd64.deb)
platform_deb=$(ls "$debs"/lumora-platform_*_amd64.deb)
dpkg-deb -x "$desktop_deb" "$work/desktop"
dpkg-deb -x "$platform_deb" "$work/platform"
field() { dpkg-deb -f "$1" "$2"; }

d="$work/desktop"
for path in usr/bin/lumora_desktop usr/share/applications/com.lumora.desktop.desktop \
    usr/share/metainfo/com.lumora.desktop.metainfo.xml usr/share/doc/lumora-desktop/copyright \
    usr/share/doc/lumora-desktop/changelog.gz usr/share/man/man1/lumora_desktop.1.gz \
    usr/share/icons/hicolor/scalable/apps/lumora-desktop.svg usr/share/lumora-desktop/installed-from; do
  check "lumora-desktop has /$path" test -f "$d/$path"
done
for size in 16 32 48 64 128 256 512; do
  icon="$d/usr/share/icons/hicolor/${size}x${size}/apps/lumora-desktop.png"
  check "the ${size}px icon is ${size}x${size}" test "$(identify -format %wx%h "$icon" 2>/dev/null)" = "${size}x${size}"
done
check "the scalable icon is an SVG picture" grep -q '<svg' "$d/usr/share/icons/hicolor/scalable/apps/lumora-desktop.svg"
entry="$d/usr/share/applications/com.lumora.desktop.desktop"
check "desktop-file-validate accepts the entry" desktop-file-validate "$entry"
for key in GenericName Keywords 'Name\[zh_CN\]' StartupNotify StartupWMClass Comment; do
  check "the entry has $key" grep -q "^$key=" "$entry"
done
check "the entry names its icon by name" grep -qx 'Icon=lumora-desktop' "$entry"
check "the comment describes the app, not an installer" bash -c "! grep -q '安装版' '$entry'"
check "appstreamcli validate accepts the metainfo" \
  appstreamcli validate --no-net --pedantic "$d/usr/share/metainfo/com.lumora.desktop.metainfo.xml"
version=$(field "$desktop_deb" Version)
check "the metainfo names release $version" grep -q "<release version=\"$version\"" "$d/usr/share/metainfo/com.lumora.desktop.metainfo.xml"
depends=$(field "$desktop_deb" Depends)
recommends=$(field "$desktop_deb" Recommends)
for need in libwebkit2gtk-4.1-0 libsecret-1-0 libsodium23 gstreamer1.0-libav fonts-noto-cjk; do
  check "lumora-desktop depends on $need" grep -q "$need" <<<"$depends"
done
check "ffmpeg, a Secret Service and pkexec (for updates) are recommended" \
  grep -q "ffmpeg, gnome-keyring | keepassxc, pkexec" <<<"$recommends"
check "the program is stripped" bash -c "! file '$d/usr/bin/lumora_desktop' | grep -q 'not stripped'"

p="$work/platform"
for path in usr/bin/lumora_platform lib/systemd/system/lumora-platform.service \
    etc/lumora-platform/platform.env usr/share/man/man1/lumora_platform.1.gz \
    usr/share/doc/lumora-platform/copyright usr/share/doc/lumora-platform/changelog.gz; do
  check "lumora-platform has /$path" test -f "$p/$path"
done
check "the env file is a conffile" bash -c "dpkg-deb --ctrl-tarfile '$platform_deb' | tar -xO ./conffiles | grep -qx /etc/lumora-platform/platform.env"
for name in LUMORA_LISTEN LUMORA_DEMO_PASSWORD LUMORA_ADMIN_PASSWORD; do
  check "the env file lists $name" grep -q "^$name=" "$p/etc/lumora-platform/platform.env"
done
check "the man page formats without warnings" \
  bash -c "[ -z \"\$(man --warnings -l '$p/usr/share/man/man1/lumora_platform.1.gz' 2>&1 >/dev/null)\" ]"
check "lumora-platform depends on adduser for its user" grep -q adduser <<<"$(field "$platform_deb" Depends)"
[ "$failures" -eq 0 ]
