#!/usr/bin/env bash
# cmake/toolchains/wine_run.sh against a stand-in for Wine: a run that lost its
# server is started again, a program's own failure is not, and neither its
# output nor its exit status is changed.
set -euo pipefail
run=$(cd "$(dirname "$0")/../../cmake/toolchains" && pwd)/wine_run.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The stand-in loses its server on its first LOSSES runs, counted in a file,
# then runs its "program": a shell command.
cat >"$work/wine" <<'STANDIN'
#!/usr/bin/env bash
n=$(($(cat "$COUNT" 2>/dev/null || echo 0) + 1))
echo "$n" >"$COUNT"
if [ "$n" -le "$LOSSES" ]; then
  echo "wine client error:0: recvmsg: Connection reset by peer" >&2
  exit 1
fi
eval "$1"
STANDIN
chmod +x "$work/wine"

# case: losses, program, expected status, stdout, stderr's last line, runs
check() {
  local name=$1 losses=$2 program=$3 want_status=$4 want_out=$5 want_err=$6 want_runs=$7
  rm -f "$work/count"
  local status=0
  COUNT=$work/count LOSSES=$losses "$run" "$work/wine" "$program" >"$work/out" 2>"$work/err" ||
    status=$?
  [ "$status" = "$want_status" ] || fail "$name: status $status, not $want_status"
  [ "$(cat "$work/out")" = "$want_out" ] || fail "$name: stdout '$(cat "$work/out")'"
  [ "$(tail -n 1 "$work/err")" = "$want_err" ] || fail "$name: stderr '$(cat "$work/err")'"
  [ "$(cat "$work/count")" = "$want_runs" ] || fail "$name: $(cat "$work/count") runs, not $want_runs"
  echo "ok: $name"
}

check "passes at once" 0 'echo hi; echo note >&2' 0 hi note 1
check "own failure passes through, run once" 0 'echo out; echo why >&2; exit 3' 3 out why 1
check "lost server, then run" 2 'echo hi' 0 hi \
  "wine_run.sh: run 2 of echo hi lost its Wine server: wine client error:0: recvmsg: Connection reset by peer" 3
check "lost server every time" 5 'echo hi' 1 "" \
  "wine client error:0: recvmsg: Connection reset by peer" 3
grep -c 'lost its Wine server' "$work/err" | grep -qx 3 || fail "each lost run is not said"
