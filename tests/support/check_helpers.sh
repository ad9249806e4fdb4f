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

# The man page links a package installs, "NAME PAGE" a line: every exported
# name but those that are pages themselves, str_slice(3) and str_span(3).
man_links() {
  grep -E '^[A-Za-z_]' "$1/src/str_slice.exports" | grep -v -x -e str_slice -e str_span |
    while read -r name; do
      case $name in
        str_span*) echo "$name str_span" ;;
        str_head_* | str_tail_*) echo "$name str_head" ;;
        str_count_* | str_valid_*) echo "$name str_count" ;;
        *) echo "$name str_slice" ;;
      esac
    done
}

# The exports, sorted, each followed by a space.
exported_names() {
  grep -E '^[A-Za-z_]' "$1/src/str_slice.exports" | sort | tr '\n' ' '
}
