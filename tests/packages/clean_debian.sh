#!/usr/bin/env bash
# The Debian packages on a clean Debian 12: debootstrap a minimal system from the archive this
# machine uses, then inside it: the per-user installer refuses while libraries are missing,
# apt installs both .deb files with their dependencies, the per-user installer then installs,
# the app shows its window under Xvfb (screenshot kept), the server runs as its unit would and
# answers, and removal leaves none of the packages' files behind.
#   tests/packages/clean_debian.sh DEBS_DIR INSTALLER.sh WORK_DIR
# WORK_DIR keeps the caches (base tree tarball keyed on what makes it, downloaded packages)
# and the screenshot; each run unpacks a fresh tree of its own.
set -uo pipefail

skip() { echo "SKIPPED: clean-Debian packages test: $*"; exit 0; }
[ "$(id -u)" = 0 ] || skip "needs root (chroot and mounts); run as root or in CI"

debs=$(cd "${1:?usage: clean_debian.sh DEBS_DIR INSTALLER.sh WORK_DIR}" && pwd)
installer=$(cd "$(dirname "${2:?}")" && pwd)/$(basename "$2")
work=$(mkdir -p "${3:?}" && cd "$3" && pwd)
suite=bookworm
user=lumora

failures=0
pass() { echo "ok - $*"; }
bad() { echo "not ok - $*"; failures=$((failures + 1)); }
check() { # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then pass "$what"; else bad "$what"; fi
}

# ---------------------------------------------------------------- inside the mount namespace
inside() {
  local root=$1 display=$2
  local run
  run=$(dirname "$root")
  # Mounts made here vanish with this namespace, whatever happens to the run.
  mount --make-rprivate / || return 1
  mount -t proc proc "$root/proc" || return 1
  mount --rbind /dev "$root/dev" || return 1
  mount --rbind /sys "$root/sys" || return 1
  mkdir -p "$root/tmp/.X11-unix" "$root/var/cache/apt/archives"
  mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix" || return 1
  mount --bind "$work/apt-archives" "$root/var/cache/apt/archives" || return 1
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  # Arrays rather than functions: started in the background, $! is then the program itself
  # (chroot, env and setpriv exec into it).
  local -a root_cmd=(chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8)
  local -a user_cmd=("${root_cmd[@]}" setpriv --reuid="$user" --regid="$user" --init-groups
    env HOME="/home/$user" USER="$user")
  in_root() { "${root_cmd[@]}" "$@"; }
  as_user() { "${user_cmd[@]}" "$@"; }

  in_root useradd --create-home --shell /bin/sh "$user" || return 1
  mkdir -p "$root/tmp/debs"
  cp "$debs"/lumora-desktop_*.deb "$debs"/lumora-platform_*.deb "$root/tmp/debs/"
  cp "$installer" "$root/tmp/lumora-desktop-installer.sh"
  chmod 755 "$root/tmp/lumora-desktop-installer.sh"

  # 1. The per-user installer on a system without the app's libraries.
  local out rc
  out=$(as_user sh /tmp/lumora-desktop-installer.sh --passive 2>&1)
  rc=$?
  echo "$out" | sed 's/^/    /'
  check "per-user installer refuses on a clean system" test "$rc" = 1
  check "it names the missing packages" \
    grep -q "安装失败: 缺少运行所需的软件包: .*libwebkit2gtk-4.1-0" <<<"$out"
  check "it names the run-time GStreamer plugin" grep -q "gstreamer1.0-libav" <<<"$out"
  check "it says how to install them" grep -q "请先安装: sudo apt install .*libwebkit2gtk-4.1-0" <<<"$out"
  check "nothing was installed" test ! -e "$root/home/$user/.local/bin/lumora_desktop"

  # What the clean system has, so that removal can be compared with it.
  in_root find / -xdev \( -type d -o -type l \) > "$run/before.list"

  # 2. apt installs both packages and resolves what they depend on.
  in_root apt-get update -qq || { bad "apt-get update"; return 1; }
  # Recommends are left out so that Depends alone must be enough to start both programs.
  local -a packages=()
  local deb
  for deb in "$root"/tmp/debs/lumora-desktop_*.deb "$root"/tmp/debs/lumora-platform_*.deb; do
    packages+=("${deb#"$root"}")
  done
  if in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
      "${packages[@]}" > "$work/apt-install.log" 2>&1; then
    pass "apt-get install ./lumora-desktop_….deb ./lumora-platform_….deb"
  else
    tail -30 "$work/apt-install.log"
    bad "apt-get install of both packages"
    return 1
  fi
  in_root dpkg-query -L lumora-desktop > "$work/desktop.list"
  in_root dpkg-query -L lumora-platform > "$work/platform.list"
  check "a font for the app's Chinese texts came with it" \
    in_root sh -c 'fc-list :lang=zh-cn family | grep -q .'
  check "the service user exists" in_root getent passwd lumora-platform >/dev/null
  check "the data folder belongs to it" \
    test "$(in_root stat -c %U:%a /var/lib/lumora-platform)" = lumora-platform:750
  check "the service is not enabled on installation" \
    test ! -e "$root/etc/systemd/system/multi-user.target.wants/lumora-platform.service"

  # 3. The per-user installer now has what it needs, and installs its uninstaller.
  out=$(as_user sh /tmp/lumora-desktop-installer.sh --passive 2>&1)
  rc=$?
  echo "$out" | tail -2 | sed 's/^/    /'
  check "per-user installer installs once the packages are there" test "$rc" = 0
  check "per-user launcher and uninstaller are in place" \
    in_root test -x "/home/$user/.local/bin/lumora_desktop" -a -x "/home/$user/.local/bin/lumora-desktop-uninstall"

  # 4. The packaged app shows its window on the display (Xvfb runs outside, its socket is
  # shared). The update check is pointed at a closed port: this build lets tests do that.
  in_root mkdir -p -m 700 /tmp/runtime-$user
  in_root chown "$user:$user" /tmp/runtime-$user
  "${user_cmd[@]}" DISPLAY=":$display" XDG_RUNTIME_DIR="/tmp/runtime-$user" \
    LUMORA_UPDATE_ENDPOINT=http://127.0.0.1:9/none /usr/bin/lumora_desktop \
    > "$work/desktop.log" 2>&1 &
  local app=$!
  local window=""
  window=$(DISPLAY=":$display" timeout 120 xdotool search --sync --onlyvisible --name '^LumoraAI$' 2>/dev/null | head -1)
  check "the window titled \"LumoraAI\" is shown" test -n "$window"
  if [ -n "$window" ]; then
    # The menu entry's StartupWMClass must name the window's class, or docks show two icons.
    local wm_class entry_class
    wm_class=$(DISPLAY=":$display" xprop -id "$window" WM_CLASS | sed 's/.*, "\(.*\)"$/\1/')
    entry_class=$(sed -n 's/^StartupWMClass=//p' "$root/usr/share/applications/com.lumora.desktop.desktop")
    check "the desktop entry's StartupWMClass ($entry_class) is the window's class ($wm_class)" \
      test -n "$wm_class" -a "$wm_class" = "$entry_class"
    # The title comes before the page: wait until the page has painted (many colours).
    local shot="$work/clean-debian-window.png" colours=0 deadline=$((SECONDS + 120))
    while [ "$SECONDS" -lt "$deadline" ]; do
      DISPLAY=":$display" import -window "$window" "$shot.tmp.png" 2>/dev/null || true
      colours=$(convert "$shot.tmp.png" -format %k info: 2>/dev/null || echo 0)
      [ "${colours:-0}" -ge 200 ] && break
      DISPLAY=":$display" timeout 5 xdotool search --sync --name '^LumoraAI$' >/dev/null 2>&1
    done
    mv -f "$shot.tmp.png" "$shot"
    local size
    size=$(identify -format %wx%h "$shot" 2>/dev/null)
    echo "    screenshot $shot: $size, $colours colours"
    check "the screenshot shows the page (1440x900, painted)" test "$size" = 1440x900 -a "${colours:-0}" -ge 200
  fi
  kill "$app" 2>/dev/null
  wait "$app" 2>/dev/null

  # 5. The server as its unit runs it: the unit's user, environment file, working folder and
  # command line, read from the installed unit. The test takes a free port of its own.
  local unit="$root/lib/systemd/system/lumora-platform.service"
  unit_value() { sed -n "s/^$1=//p" "$unit" | tail -1; }
  local svc_user svc_group envfile exec_start workdir
  svc_user=$(unit_value User)
  svc_group=$(unit_value Group)
  envfile=$(unit_value EnvironmentFile)
  exec_start=$(unit_value ExecStart)
  workdir=$(unit_value WorkingDirectory)
  check "the unit runs as its own user with the env file" \
    test "$svc_user" = lumora-platform -a "$envfile" = /etc/lumora-platform/platform.env
  check "the env file is readable by root alone" test "$(stat -c %a "$root$envfile")" = 600
  for setting in ProtectSystem=strict PrivateTmp=yes NoNewPrivileges=yes Restart=on-failure; do
    check "the unit sets $setting" grep -qx "$setting" "$unit"
  done
  check "systemd-analyze verify accepts the unit" \
    systemd-analyze verify --root="$root" --man=no /lib/systemd/system/lumora-platform.service
  sed -i 's/^LUMORA_LISTEN=.*/LUMORA_LISTEN=127.0.0.1:0/' "$root$envfile"
  # As systemd does: the environment file is read as root, then the server runs as its user
  # in its working folder, without new privileges.
  mkfifo "$run/platform.out"
  "${root_cmd[@]}" sh -c 'unit_env=$1 unit_dir=$2 unit_exec=$3 unit_user=$4 unit_group=$5
                 set -a; . "$unit_env"; set +a
                 cd "$unit_dir" || exit 1
                 eval "set -- $unit_exec"
                 exec setpriv --reuid="$unit_user" --regid="$unit_group" --init-groups \
                   --no-new-privs -- "$@"' \
    sh "$envfile" "$workdir" "$exec_start" "$svc_user" "$svc_group" \
    > "$run/platform.out" 2> "$work/platform.log" &
  local server=$!
  local first=""
  exec 5< "$run/platform.out"
  IFS= read -r -t 120 first <&5
  echo "    $first"
  local origin=${first#lumora_platform listening on }
  if [ "$origin" != "$first" ]; then
    pass "lumora_platform started as its unit would"
    local answer
    answer=$(curl -fsS --max-time 30 "$origin/api/version/latest")
    echo "    GET /api/version/latest: $answer"
    check "it answers /api/version/latest" grep -q '"version"' <<<"$answer"
    # Names are the tree's own: look them up inside it.
    local uid
    uid=$(in_root id -u lumora-platform)
    check "it runs as lumora-platform" \
      test "$(awk '/^Uid:/ {print $2 "," $3}' "/proc/$server/status")" = "$uid,$uid"
    check "its database is in /var/lib/lumora-platform, owned by the service user" \
      test "$(in_root stat -c %U /var/lib/lumora-platform/platform.db)" = lumora-platform
  else
    tail -20 "$work/platform.log"
    bad "lumora_platform started as its unit would"
  fi
  kill -TERM "$server" 2>/dev/null
  wait "$server"
  check "SIGTERM stops it cleanly" test $? = 0
  exec 5<&-

  # 6. Removal: every file of both packages goes except the conffile; purge takes the
  # settings and data as well. The per-user copy has its own uninstaller.
  in_root dpkg-query -W -f='${Conffiles}\n' lumora-platform | awk 'NF {print $1}' > "$work/conffiles"
  if in_root env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q lumora-desktop lumora-platform \
      > "$work/apt-remove.log" 2>&1; then
    pass "apt-get remove lumora-desktop lumora-platform"
  else
    tail -20 "$work/apt-remove.log"
    bad "apt-get remove"
  fi
  local left=""
  while IFS= read -r path; do
    [ -n "$path" ] && [ "$path" != /. ] || continue
    grep -qxF "$path" "$work/conffiles" && continue
    if [ -d "$root$path" ]; then
      # A folder may stay if the clean system had it, another package owns it, or it holds
      # a conffile that is kept.
      grep -qxF "$path" "$run/before.list" && continue
      grep -q "^$path/" "$work/conffiles" && continue
      in_root dpkg-query -S "$path" >/dev/null 2>&1 || left="$left $path"
    elif [ -e "$root$path" ] || [ -L "$root$path" ]; then
      left="$left $path"
    fi
  done < <(cat "$work/desktop.list" "$work/platform.list")
  check "nothing of the packages is left but the conffile${left:+ (left:$left)}" test -z "$left"
  check "the settings stay after remove" test -f "$root/etc/lumora-platform/platform.env"
  in_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q lumora-platform > "$work/apt-purge.log" 2>&1
  check "purge removes settings and data" \
    test ! -e "$root/etc/lumora-platform" -a ! -e "$root/var/lib/lumora-platform"
  out=$(as_user "/home/$user/.local/bin/lumora-desktop-uninstall" --yes 2>&1)
  echo "    $out"
  check "the per-user uninstaller removes the per-user copy" \
    test ! -e "$root/home/$user/.local/opt/lumora-desktop" -a ! -e "$root/home/$user/.local/bin/lumora_desktop" \
    -a ! -e "$root/home/$user/.local/bin/lumora-desktop-uninstall"
  # Whatever was started in the tree ends with the run.
  for proc in /proc/[0-9]*; do
    [ "$(readlink "$proc/root" 2>/dev/null)" = "$root" ] && kill "${proc#/proc/}" 2>/dev/null
  done
  [ "$failures" -eq 0 ]
}

if [ "${LUMORA_CLEAN_DEBIAN_INSIDE:-}" = 1 ]; then
  inside "$4" "$5"
  exit $?
fi

# ---------------------------------------------------------------- outside: checks and caches
for tool in debootstrap chroot unshare Xvfb xdotool xprop import curl systemd-analyze; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/setup installs it)"
done
unshare --mount --propagation private true 2>/dev/null ||
  skip "this environment does not allow a private mount namespace (unshare --mount)"
chroot / true 2>/dev/null || skip "this environment does not allow chroot"
probe=$(mktemp -d "$work/probe.XXXXXX")
mknod "$probe/null" c 1 3 2>/dev/null && unshare --mount sh -c "mount -t proc proc '$probe'" 2>/dev/null
probe_status=$?
rm -rf "$probe"
[ "$probe_status" = 0 ] ||
  skip "this environment cannot create device nodes or mount /proc (a user namespace or a restricted container), which debootstrap and the chroot need"
ls "$debs"/lumora-desktop_*.deb "$debs"/lumora-platform_*.deb >/dev/null 2>&1 ||
  { echo "no packages in $debs" >&2; exit 1; }

# The archive this machine installs from: the first Debian source of the suite.
sources() {
  cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
    awk -v s="$suite" '$1 == "deb" && $0 ~ (" " s "([ -]|$)") && $0 ~ /debian/'
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk -v s="$suite" 'BEGIN { RS = ""; ORS = "\n\n" } $0 ~ ("Suites:[^\n]*" s) && $0 ~ /debian/' "$f"
  done
}
source_text=$(sources)
mirror=$(printf '%s\n' "$source_text" | awk '
  /^deb / { for (i = 2; i <= NF; i++) if ($i ~ /^https?:/) { print $i; exit } }
  /^URIs:/ && !done { print $2; done = 1 }' | grep -v security | head -1)
[ -n "$mirror" ] || mirror=$(printf '%s\n' "$source_text" | awk '/^URIs:/ {print $2; exit}')
[ -n "$mirror" ] || skip "no Debian $suite archive in /etc/apt/sources.list*"
echo "archive: $mirror ($suite)"

mkdir -p "$work/apt-archives/partial"
key=$(printf '%s\n' "$suite" minbase "$mirror" "$(dpkg-query -W -f='${Version}' debootstrap)" |
  sha256sum | cut -c1-16)
base="$work/base-$suite-$key.tar"
if [ ! -f "$base" ]; then
  echo "debootstrap $suite (minbase) from $mirror; cached as $base"
  fresh=$(mktemp -d "$work/debootstrap.XXXXXX")
  if ! debootstrap --variant=minbase --cache-dir="$work/apt-archives" "$suite" "$fresh/root" "$mirror" \
      > "$work/debootstrap.log" 2>&1; then
    tail -20 "$work/debootstrap.log"
    rm -rf --one-file-system "$fresh"
    echo "debootstrap failed" >&2
    exit 1
  fi
  rm -f "$fresh/root/var/cache/apt/archives/"*.deb
  tar -C "$fresh/root" -cf "$base.tmp" . && mv "$base.tmp" "$base"
  rm -rf --one-file-system "$fresh"
fi

run=$(mktemp -d "$work/run.XXXXXX")
root="$run/root"
mkdir "$root"
tar -C "$root" -xf "$base"
# The same archive as this machine (with its updates and security suites), for apt inside.
rm -f "$root"/etc/apt/sources.list "$root"/etc/apt/sources.list.d/*
printf '%s\n' "$source_text" > "$root/etc/apt/sources.list.d/machine.sources.tmp"
if grep -q '^deb ' "$root/etc/apt/sources.list.d/machine.sources.tmp"; then
  grep '^deb ' "$root/etc/apt/sources.list.d/machine.sources.tmp" > "$root/etc/apt/sources.list"
fi
grep -v '^deb ' "$root/etc/apt/sources.list.d/machine.sources.tmp" > "$root/etc/apt/sources.list.d/machine.sources"
rm -f "$root/etc/apt/sources.list.d/machine.sources.tmp"
# Keep what apt downloads for the next run (apt checks every file against the index).
echo 'Binary::apt::APT::Keep-Downloaded-Packages "true";' > "$root/etc/apt/apt.conf.d/90keep"
echo 'APT::Keep-Downloaded-Packages "true";' >> "$root/etc/apt/apt.conf.d/90keep"

# A display for the app; its socket is shared with the tree.
fifo="$run/display"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3> "$fifo" > "$run/xvfb.log" 2>&1 &
xvfb=$!
exec 4< "$fifo"
IFS= read -r -t 30 display <&4
exec 4<&-
cleanup() {
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  # The namespace took its mounts with it; never delete through one that is still there.
  if findmnt -rn -o TARGET | grep -q "^$root"; then
    echo "mounts left under $root; not removing it" >&2
  else
    rm -rf --one-file-system "$run"
  fi
}
trap cleanup EXIT
[ -n "${display:-}" ] || { cat "$run/xvfb.log"; echo "Xvfb did not start" >&2; exit 1; }

LUMORA_CLEAN_DEBIAN_INSIDE=1 unshare --mount --propagation private \
  bash "$0" "$debs" "$installer" "$work" "$root" "$display"
status=$?
[ "$status" = 0 ] && echo "clean-Debian packages test: passed" || echo "clean-Debian packages test: FAILED"
exit "$status"
