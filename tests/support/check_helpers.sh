# Shared by the check scripts. quiet logs to $work, the caller's scratch folder.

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

# The NEEDED entries of an ELF file, sorted, each followed by a space.
needed() {
  readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort | tr '\n' ' '
}
