# Shared by the check scripts; they set $work, their scratch folder, first.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Runs a step; its output is shown only if it fails.
quiet() {
  "$@" >"$work/last.log" 2>&1 || {
    cat "$work/last.log" >&2
    fail "$*"
  }
}
