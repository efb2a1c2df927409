#!/usr/bin/env bash
# tools/check-layers passes on the tree and fails on an include that runs upward
# or sideways, in a scratch copy of the layered folders.
set -euo pipefail
src=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$src/tools/check-layers" "$src" >/dev/null || fail "the tree itself does not pass"

for d in platform resources data shell documents catalogue partners printing accounting selftest app; do
  [ -d "$src/$d" ] && cp -r "$src/$d" "$scratch/$d"
done
"$src/tools/check-layers" "$scratch" >/dev/null || fail "an unchanged copy does not pass"

expect_refused() {  # file include
  local file=$1 inc=$2 out
  cp "$scratch/$file" "$scratch/$file.orig"
  printf '#include "%s"\n' "$inc" >>"$scratch/$file"
  if out=$("$src/tools/check-layers" "$scratch" 2>&1); then
    fail "$file including $inc was accepted"
  fi
  grep -q "^$file:[0-9]*: .*$inc" <<<"$out" || fail "the refusal does not name $file and $inc: $out"
  mv "$scratch/$file.orig" "$scratch/$file"
}

expect_refused platform/db/Connection.h platform/ui/Grid.h        # upward inside the platform
expect_refused platform/db/Dataset.cpp platform/zip/ZipWriter.h   # sideways
expect_refused data/U_Data1.cpp shell/U_PRINCIPAL.h               # upward between subsystems
expect_refused platform/core/Money.cpp data/U_Data1.h             # platform reaching a subsystem
"$src/tools/check-layers" "$scratch" >/dev/null || fail "the copy does not pass once restored"
echo "check-layers refuses what it must"
