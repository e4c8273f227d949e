# Shared by the scale benchmark (`run`) and the answers-equal check (`compare`): grown data folders
# cached in the build folder, servers started on copies of them, sign-in, the list of read paths.
# Sourced, not run.
# shellcheck shell=bash

scale_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$scale_dir/../.." && pwd)
build=${BUILD_DIR:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
generator=$build/tools/lumora_scale_grow
cache=${BENCH_SCALE_CACHE:-$build/scale-data}
# Fixed passwords, so every copy of a folder signs in the same way.
export LUMORA_DEMO_PASSWORD=Scale@Bench2027
export LUMORA_ADMIN_PASSWORD=Scale@Admin2027
unset LUMORA_PWHASH LUMORA_DEV_OUTBOX LUMORA_DEV_MODE
export LUMORA_LOGIN_MAX_FAILURES=1000

# The accounts each role signs in as (the 2 % customer, the small one, the 10 % agent).
declare -A account_phone=([customer]=13800000003 [small]=13800000004 [agent]=13800000002
  [admin]=13800000001)
declare -A account_type=([customer]=user [small]=user [agent]=agent [admin]=admin)
declare -A account_role=([customer]=customer [small]=customer [agent]=agent [admin]=admin)

scale_fail() { echo "bench/server-scale: $*" >&2; exit 1; }

# Starts `binary` on `data` (a folder); sets started_pid and started_base. Migrating a grown
# folder made by an older binary can take a while, so the wait is long.
start_server() {  # binary, data folder, log prefix
  "$1" --listen 127.0.0.1:0 --data-dir "$2" >"$3.out" 2>"$3.log" &
  started_pid=$!
  local port=""
  for _ in $(seq 1 6000); do
    port=$(sed -n 's/^lumora_platform listening on http:\/\/127\.0\.0\.1:\([0-9]*\)$/\1/p' "$3.out")
    [ -n "$port" ] && break
    kill -0 "$started_pid" 2>/dev/null || { cat "$3.log" >&2; scale_fail "$1 did not start"; }
    sleep 0.1
  done
  [ -n "$port" ] || scale_fail "$1 did not report its port"
  started_base=http://127.0.0.1:$port
}

stop_server() {  # pid
  [ -n "$1" ] || return 0
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

sign_in() {  # base, account name → token on standard output
  local body token
  body=$(printf '{"phone":"%s","password":"%s","loginType":"%s"}' "${account_phone[$2]}" \
    "$([ "$2" = admin ] && echo "$LUMORA_ADMIN_PASSWORD" || echo "$LUMORA_DEMO_PASSWORD")" \
    "${account_type[$2]}")
  token=$(curl -s -X POST -H 'Content-Type: application/json' -d "$body" "$1/api/auth/login" |
    sed -n 's/.*"token":"\([0-9a-f]*\)".*/\1/p')
  [ -n "$token" ] || scale_fail "sign-in as $2 failed at $1"
  echo "$token"
}

# "role path note" lines of the path list, comments and blank lines left out.
read_paths() { grep -v '^\s*#' "$scale_dir/paths" | grep -v '^\s*$'; }

# A seeded folder made by `binary` (its migrations and demo data), then grown to `rows`; cached
# by size, day, the binary's schema and the generator's source, so a rerun is fast. Prints it.
grown_folder() {  # binary, rows
  local binary=$1 rows=$2 work schema key
  [ -x "$generator" ] || scale_fail "$generator is missing; build first"
  mkdir -p "$cache"
  work=$(mktemp -d "$cache/new.XXXXXX")
  start_server "$binary" "$work/data" "$work/seed"
  stop_server "$started_pid"
  schema=$(sqlite3 "$work/data/platform.db" "SELECT sql FROM sqlite_master ORDER BY name" |
    sha256sum | cut -c1-12)
  key=$rows-$(date -u +%Y%m%d)-$schema-$(cat "$root/tools/scale_data/grow.cpp" | sha256sum | cut -c1-8)
  if [ -d "$cache/$key" ]; then
    rm -rf "$work"
  else
    # Folders of other days or schemas go: a grown 10^6 folder takes 1.7 GB.
    find "$cache" -mindepth 1 -maxdepth 1 -name "$rows-*" -exec rm -rf {} +
    echo "growing a data folder to $rows rows per large table ($(basename "$binary"))" >&2
    "$generator" --data-dir "$work/data" --rows "$rows" >"$work/census" ||
      scale_fail "growing to $rows rows failed"
    cat "$work/census" >&2
    mv "$work" "$cache/$key"
  fi
  echo "$cache/$key/data"
}

# A private copy of a grown folder that a server may write to.
copy_folder() {  # from, to
  rm -rf "$2"
  cp -a --reflink=auto "$1" "$2"
}
