#!/usr/bin/env bash
# tools/pg-local seen as tools/run uses it: a copy of the script in a clone of its
# own under a 0700 folder, its own cluster folder and ports; everything goes at the end.
set -uo pipefail
src=${1:?usage: test_pg_local.sh path/to/tools/pg-local}

top=$(mktemp -d "${TMPDIR:-/tmp}/korvel-pg-local-test.XXXXXX") # mode 0700
clone="$top/clone"
mkdir -p "$clone/tools"
cp "$src" "$clone/tools/pg-local"
pgl="$clone/tools/pg-local"
unset PGT_DIR PGT_HOST PGT_PORT PGT_USER PGT_PASSWORD PGT_FSYNC

listeners=()
cleanup() {
  for p in "${listeners[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
  env -u PGT_PORT "$pgl" destroy >/dev/null 2>&1
  rm -rf "$top"
}
trap cleanup EXIT

failures=0
check() { # check <description> <command...>
  local what=$1
  shift
  if "$@"; then echo "ok   - $what"; else echo "FAIL - $what"; failures=$((failures + 1)); fi
}

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}

# A program that is not a database server, listening on a port.
listen_on() {
  python3 - "$1" <<'PY' &
import socket, sys, time
s = socket.socket()
s.bind(("127.0.0.1", int(sys.argv[1])))
s.listen()
time.sleep(600)
PY
  listeners+=($!)
  for _ in $(seq 1 50); do
    python3 -c 'import socket,sys; socket.create_connection(("127.0.0.1",int(sys.argv[1])),0.2)' "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

dir=$("$pgl" dir)
case "$dir" in "$clone"/* | /var/lib/postgresql/korvel/*) ;; *) echo "FAIL - unexpected cluster folder $dir"; exit 1 ;; esac

# 1. A port held by another program: one clear line, nothing made.
busy=$(free_port)
listen_on "$busy" || { echo "FAIL - no listener on $busy"; exit 1; }
out=$(PGT_PORT=$busy "$pgl" start 2>&1)
code=$?
check "start on a taken port fails" test "$code" -ne 0
check "one line of output" test "$(printf '%s\n' "$out" | wc -l)" -eq 1
check "the line names the port and what to set" \
  bash -c '[[ $1 == *"port $2 "* && $1 == *PGT_PORT* ]]' _ "$out" "$busy"
check "no cluster folder is left" test ! -e "$dir"
echo "     ($out)"

# 2. A folder the server's user cannot reach is refused before anything is made.
if [ "$(id -u)" -eq 0 ]; then
  out=$(PGT_DIR="$top/inside/pg" "$pgl" start 2>&1)
  code=$?
  check "an unreachable PGT_DIR is refused" test "$code" -ne 0
  check "with one line naming the folder" \
    bash -c '[[ $(printf "%s\n" "$1" | wc -l) -eq 1 && $1 == *"$2"* ]]' _ "$out" "$top"
  check "and nothing is made there" test ! -e "$top/inside"
fi

# 3. No variables, clone under a 0700 folder (as root the server runs as postgres);
# 5432 is held (by this test when nobody else holds it), so a free port is chosen.
if python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",5432))' 2>/dev/null; then
  listen_on 5432 || { echo "FAIL - no listener on 5432"; exit 1; }
fi
check "start with no variables" "$pgl" start
eval "$("$pgl" env)"
port=$PGT_PORT
check "a port other than the taken 5432" test "$port" -ne 5432
check "status says running on that port" bash -c '[[ $("$1" status) == "running on 127.0.0.1:$2 "* ]]' _ "$pgl" "$port"
check "the program's login reaches it" \
  env PGPASSWORD="$PGT_PASSWORD" psql -X -q -h 127.0.0.1 -p "$port" -U "$PGT_USER" -d postgres -tAc 'SELECT 1' >/dev/null
unset PGT_DIR PGT_HOST PGT_PORT PGT_USER PGT_PASSWORD

# 4. stop with no variables stops that cluster.
check "stop with no variables" "$pgl" stop
check "status says stopped" bash -c '! "$1" status >/dev/null' _ "$pgl"
check "nothing answers on the port any more" \
  bash -c '! pg_isready -q -h 127.0.0.1 -p "$1" -t 2' _ "$port"
check "no server process on that folder" bash -c '! ps -eo args | grep -F -- "-D $1/data" | grep -v grep >/dev/null' _ "$dir"

# 5. The next start finds the same cluster on the same port.
check "start again" "$pgl" start
check "on the remembered port" bash -c '[[ $("$1" env) == *"PGT_PORT=$2"* ]]' _ "$pgl" "$port"
check "stop again" "$pgl" stop

# 6. A cluster in a folder that was there (as /tmp for tools/test): the folder keeps its owner.
if [ "$(id -u)" -eq 0 ]; then
  shared=$(mktemp -d "${TMPDIR:-/tmp}/korvel-pg-local-shared.XXXXXX")
  chmod 1777 "$shared"
  check "start in a shared folder" env PGT_DIR="$shared/pg" PGT_PORT="$(free_port)" "$pgl" start
  check "the shared folder is still root's" test "$(stat -c %U "$shared")" = root
  PGT_DIR="$shared/pg" "$pgl" destroy >/dev/null 2>&1
  rm -rf "$shared"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
