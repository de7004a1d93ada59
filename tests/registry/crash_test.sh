#!/usr/bin/env bash
# Kills hvtool at random moments while it adds values and imports .reg files
# into one store, then checks what a user relies on: the store still opens,
# every write that reported success is there, every import is there whole or
# not at all, and the next write leaves no temporary file behind.
# usage: crash_test.sh HVTOOL [KILLS]
set -u
hvtool=$1
kills=${2:-100}
values_per_import=40

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
store=$work/store
acked=$work/acked
"$hvtool" --registry "$store" setup >/dev/null || { echo "setup failed"; exit 1; }
: >"$acked"

# One worker: adds a value, then imports a new file of its own, for ever.
# A value counts as acknowledged only once hvtool has reported success.
worker() {
  local round=$1 i=0 file
  while [ -d "$work" ]; do
    local n="$round-$i"
    if "$hvtool" --registry "$store" reg add 'HKCU\Software\Crash' /v "v$n" /d "$n" /f >/dev/null 2>&1; then
      echo "v$n" >>"$acked"
    fi
    file=$work/import-$n.reg
    {
      printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\CrashImport\\Run%s]\r\n' "$n"
      for ((v = 0; v < values_per_import; v++)); do printf '"d%d"="%s"\r\n' "$v" "$n"; done
    } >"$file"
    "$hvtool" --registry "$store" reg import "$file" >/dev/null 2>&1
    i=$((i + 1))
  done
}

# Job control gives every worker a process group of its own, set before it
# runs, so one kill ends the worker and the hvtool it is running.
set -m
for ((k = 0; k < kills; k++)); do
  worker "$k" >/dev/null 2>&1 &
  leader=$!
  sleep "0.$(printf '%03d' $((RANDOM % 250)))"
  kill -KILL -- "-$leader" 2>/dev/null
  wait "$leader" 2>/dev/null
done
set +m

failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

listing=$work/listing
if ! "$hvtool" --registry "$store" reg query 'HKCU\Software' /s >"$listing" 2>&1; then
  fail "the store does not open after the kills: $(head -3 "$listing")"
fi

acked_count=$(wc -l <"$acked")
missing=0
while read -r name; do
  grep -q "^    $name    REG_SZ" "$listing" || missing=$((missing + 1))
done <"$acked"
[ "$missing" -eq 0 ] || fail "$missing of $acked_count acknowledged values are missing"

# Every imported key holds all its values or does not exist.
partial=0
imports=0
current=""
count=0
check_key() {
  if [ -n "$current" ]; then
    imports=$((imports + 1))
    [ "$count" -eq "$values_per_import" ] || { partial=$((partial + 1)); echo "partial: $current ($count values)"; }
  fi
}
while IFS= read -r line; do
  case "$line" in
    'HKEY_CURRENT_USER\Software\CrashImport\Run'*) check_key; current=$line; count=0 ;;
    HKEY_*) check_key; current=""; count=0 ;;
    '    d'*) count=$((count + 1)) ;;
  esac
done <"$listing"
check_key
[ "$partial" -eq 0 ] || fail "$partial of $imports imports were applied in part"

"$hvtool" --registry "$store" reg add 'HKCU\Software\Crash' /v after /d done /f >/dev/null || fail "writing after the kills"
leftovers=$(find "$store" -name '*.hvtmp-*' -o -name '*.tmp-*' | wc -l)
[ "$leftovers" -eq 0 ] || fail "$leftovers temporary files remain after the next write"

echo "$kills kills, $acked_count acknowledged values, $imports imported keys"
if [ "$failed" -ne 0 ]; then
  exit 1
fi
