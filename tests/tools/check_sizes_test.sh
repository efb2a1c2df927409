#!/usr/bin/env bash
# tools/check-sizes on scratch trees: 800 lines pass and 801 fail, a function of 80
# lines passes and one of 81 fails, braces in comments and strings do not count, and
# a namespace opened after a macro call without semicolon is no function, and
# a file on the allow-list passes at its listed size and fails once it grows.
set -euo pipefail
tool=$1/tools/check-sizes
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
mkdir -p "$scratch/data" "$scratch/documents" "$scratch/tests"
touch "$scratch/allow"

lines() {  # file count: a file of `count` short lines
  : >"$1"
  for ((i = 0; i < $2; i++)); do echo "int v$i;" >>"$1"; done
}
function_of() {  # file count: one function whose braces span `count` lines
  { echo "// { not a brace"; echo 'int f() {'
    for ((i = 0; i < $2 - 2; i++)); do echo "    g(\"}\", '{');"; done
    echo '}'; } >"$1"
}
passes() { "$tool" --allow "$scratch/allow" "$scratch" >/dev/null 2>&1 || fail "$1"; }
refuses() {  # what pattern
  local out
  if out=$("$tool" --allow "$scratch/allow" "$scratch" 2>&1); then fail "$1 was accepted"; fi
  grep -q -- "$2" <<<"$out" || fail "the refusal of $1 does not say \"$2\": $out"
}

lines "$scratch/data/Big.cpp" 800
passes "a file of 800 lines"
echo "int v800;" >>"$scratch/data/Big.cpp"
refuses "a file of 801 lines" "^data/Big.cpp: 801 lines (at most 800)"
lines "$scratch/tests/Big.cpp" 900  # outside the product folders
echo "data/Big.cpp 801" >"$scratch/allow"
passes "a listed file at its listed size"
echo "int v801;" >>"$scratch/data/Big.cpp"
refuses "a listed file that grew" "^data/Big.cpp: 802 lines, grew past the 801"
rm "$scratch/data/Big.cpp"
: >"$scratch/allow"

function_of "$scratch/documents/F.h" 80
passes "a function of 80 lines"
function_of "$scratch/documents/F.h" 81
refuses "a function of 81 lines" "^documents/F.h:2: function of 81 lines (at most 80)"
{ echo 'namespace n {'; echo 'struct S {'; echo '  int a[3] = {1, 2, 3};'; cat "$scratch/documents/F.h"
  echo '};'; echo '}'; } >"$scratch/documents/G.h"
refuses "a member function of 81 lines" "^documents/G.h:5: function of 81 lines"
mv "$scratch/documents/F.h" "$scratch/F81"
rm "$scratch/documents/G.h"
{ echo 'DECLARE_THING(x, "y")'; echo 'namespace n {'; echo 'int g() {'; echo '  return 1;'; echo '}'
  for ((i = 0; i < 90; i++)); do echo "int w$i;"; done; echo '}'; } >"$scratch/documents/H.cpp"
passes "a namespace after a macro call without semicolon"
{ echo 'DECLARE_THING(x, "y")'; echo 'namespace n {'; cat "$scratch/F81"; echo '}'; } >"$scratch/documents/H.cpp"
refuses "a function of 81 lines after such a macro call" "^documents/H.cpp:4: function of 81 lines"
rm "$scratch/documents/H.cpp"
passes "the emptied tree"

"$tool" --allow "$scratch/allow" --write-allow "$scratch" >/dev/null
lines "$scratch/data/Big.cpp" 801
"$tool" --allow "$scratch/allow" --write-allow "$scratch" >/dev/null
grep -qx "data/Big.cpp 801" "$scratch/allow" || fail "--write-allow did not list the big file"
passes "the tree with the list it wrote"
echo "check-sizes refuses what it must"
