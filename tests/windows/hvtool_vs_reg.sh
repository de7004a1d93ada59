#!/usr/bin/env bash
# hvtool.exe reg and Wine's own reg.exe side by side on one Wine prefix: the
# same table of commands runs with each; exit codes must agree for every
# command, and what a successful query prints must agree byte for byte.
# Known differences of Wine's reg, not compared (see the README): its
# messages are worded otherwise ("reg: " in front, no full stop) and go to
# stdout; REG_NONE data is stored as a UTF-16 string by Wine's reg and as
# the ANSI bytes by hvtool, which works through the A calls; export writes
# the version 5 format in UTF-16 where hvtool writes REGEDIT4 in the ANSI
# code page. Each side imports the file it exported and the query after
# that must agree.
# Usage: hvtool_vs_reg.sh WINE HVTOOL_EXE
set -uo pipefail
WINE="$1"
HVTOOL="$2"
export WINEDEBUG=-all
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

K='HKCU\Software\HivetrimmerSideBySide'
commands=(
  "add $K /f"
  "add $K /v S /t REG_SZ /d hello /f"
  "add $K /v D /t REG_DWORD /d 42 /f"
  "add $K /v B /t REG_BINARY /d 0102ff /f"
  "add $K /v E /t REG_EXPAND_SZ /d %PATH% /f"
  "add $K /ve /d default /f"
  "add $K\\Sub /v X /t REG_DWORD /d 0x10 /f"
  "add $K /v D /t REG_DWORD /d notanumber /f"
  "add $K /v T /t REG_NOSUCHTYPE /d x /f"
  "query $K"
  "query $K /v D"
  "query $K /ve"
  "query $K /v none"
  "query $K\\none"
  "query $K /s"
  "query HKXX\\Software"
  "export $K out.reg /y"
  "delete $K /v S /f"
  "delete $K /v none /f"
  "delete $K\\none /f"
  "delete $K /f"
  "import out.reg"
  "query $K /v B"
  "import missing.reg"
  "delete $K /f"
)

run_all() {  # tool label
  local tool="$1" label="$2" i=0 args
  for args in "${commands[@]}"; do
    i=$((i + 1))
    # shellcheck disable=SC2086  # the table's words are the arguments
    "$WINE" $tool $args >"$label.$i.out" 2>/dev/null </dev/null
    echo $? >"$label.$i.rc"
    # Export writes out.reg; keep each side's copy.
    [ -f out.reg ] && [ ! -f "$label.out.reg" ] && cp out.reg "$label.out.reg"
  done
  rm -f out.reg
}

run_all "$HVTOOL reg" hvtool
run_all "reg" wine

failures=0
for i in $(seq 1 ${#commands[@]}); do
  args="${commands[$((i - 1))]}"
  if ! cmp -s "hvtool.$i.rc" "wine.$i.rc"; then
    echo "exit codes differ for: reg $args (hvtool $(cat "hvtool.$i.rc"), Wine $(cat "wine.$i.rc"))"
    failures=$((failures + 1))
  fi
  if [[ "$args" == query* ]] && [ "$(cat "wine.$i.rc")" = 0 ] && ! cmp -s "hvtool.$i.out" "wine.$i.out"; then
    echo "output differs for: reg $args"
    diff <(od -c "hvtool.$i.out") <(od -c "wine.$i.out") | head -20
    failures=$((failures + 1))
  fi
done
for side in hvtool wine; do
  if [ ! -s "$side.out.reg" ]; then
    echo "$side exported nothing"
    failures=$((failures + 1))
  fi
done
[ "$failures" = 0 ] && echo "hvtool.exe and reg.exe agree on ${#commands[@]} commands"
exit $((failures > 0))
