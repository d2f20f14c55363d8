#!/usr/bin/env bash
# The tree's one layout (.clang-format) over every tracked C and C++ source, except the gSOAP service
# descriptions in soap/ folders (soapcpp2's input, not C++).
#   scripts/format.sh           rewrites every file that is out of the layout
#   scripts/format.sh --check   names them and fails (the test "Layout" runs this)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
tool="$(command -v clang-format-14 || command -v clang-format || true)"
if [ -z "$tool" ]; then
    echo "format.sh: clang-format is not installed (make deps installs it)" >&2
    exit 1
fi
list_sources() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files -z -- '*.c' '*.cc' '*.cpp' '*.cxx' '*.h' '*.hh' '*.hpp' '*.ipp' '*.inl'
    else
        find . -path ./build -prune -o -path './build*' -prune -o -type f \
            \( -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.cxx' -o -name '*.h' -o -name '*.hh' \
            -o -name '*.hpp' -o -name '*.ipp' -o -name '*.inl' \) -printf '%P\0'
    fi | grep -zv -E '(^|/)soap/[^/]+\.h$'
}
jobs="$(nproc)"
if [ "${1:-}" = "--check" ]; then
    # clang-format names each file it would change in a warning "file:line:col: error: code should be
    # clang-formatted"; files go forty at a time.
    out="$( (list_sources | xargs -0 -r -P "$jobs" -n 40 "$tool" --dry-run -Werror 2>&1 || true) |
        sed -n -E 's/^(.+):[0-9]+:[0-9]+: error: code should be clang-formatted.*/\1/p' | sort -u)"
    if [ -n "$out" ]; then
        echo "$out"
        echo "These sources are out of the layout of .clang-format; scripts/format.sh rewrites them." >&2
        exit 1
    fi
    echo "every source is in the layout"
else
    list_sources | xargs -0 -r -P "$jobs" -n 40 "$tool" -i
fi
