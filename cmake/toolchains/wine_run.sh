#!/usr/bin/env bash
# The emulator of the Windows cross build: runs PROGRAM under WINE.
# Now and then Wine's own client loses its server ("wine client error:...",
# seen at a program's start while other programs ran beside it); such a run is
# started again, up to three times in all, and says so on stderr. Anything
# else, the program's own failures included, passes through as it is.
# Usage: wine_run.sh WINE PROGRAM [ARGS...]
set -u
wine=$1
shift
err=$(mktemp)
trap 'rm -f "$err"' EXIT
for attempt in 1 2 3; do
  "$wine" "$@" 2>"$err"
  status=$?
  if [ "$status" -eq 0 ] || ! grep -q '^wine client error:' "$err"; then
    break
  fi
  printf 'wine_run.sh: run %d of %s lost its Wine server: %s\n' "$attempt" "$1" "$(head -c 200 "$err")" >&2
  [ "$attempt" -eq 3 ] || sleep "$attempt"
done
cat "$err" >&2
exit "$status"
