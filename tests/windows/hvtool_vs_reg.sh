#!/usr/bin/env bash
# hvtool.exe reg and Wine's own reg.exe side by side on one Wine prefix: the
# same table of commands runs with each; exit codes must agree for every
# command, what a successful query prints must agree byte for byte, and so
# must the files each side exports (version 5, UTF-16), among them the
# export of a key imported from a file with names and data beyond any
# ANSI code page, which goes through the registry's "W" calls.
# Known differences of Wine's reg, not compared (see the README): its
# messages are worded otherwise ("reg: " in front, no full stop) and go to
# stdout.
# Usage: hvtool_vs_reg.sh WINE HVTOOL_EXE
set -uo pipefail
WINE="$1"
HVTOOL="$2"
export WINEDEBUG=-all
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

K='HKCU\Software\HivetrimmerSideBySide'
U='HKCU\Software\HivetrimmerSideBySideUnicode'
# A version 5 file (UTF-16 with its mark): Cyrillic, Greek and CJK key and
# value names, a character outside the basic plane, and string, expandable
# and multi-string data in them.
{
  printf '\xEF\xBB\xBF'
  printf 'Windows Registry Editor Version 5.00\r\n\r\n'
  printf '[HKEY_CURRENT_USER\\Software\\HivetrimmerSideBySideUnicode\\\xD0\x9A\xD0\xBB\xD1\x8E\xD1\x87]\r\n'
  printf '"\xCE\xA3\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1"="\xE9\x94\xAE \xF0\x9F\x98\x80 caf\xC3\xA9"\r\n'
  printf '"\xE2\x82\xAC"=hex(2):25,00,54,00,45,00,4d,00,50,00,25,00,ac,20,00,00\r\n'
  printf '"multi"=hex(7):b1,03,00,00,b2,03,00,00,00,00\r\n'
  printf '@="\xD0\x94\xD0\xBE\xD0\xBC"\r\n\r\n'
} | iconv -f UTF-8 -t UTF-16LE >unicode.reg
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
  "import unicode.reg"
  "export $U unicode-out.reg /y"
  "delete $U /f"
  "query $U"
)

run_all() {  # tool label
  local tool="$1" label="$2" i=0 args
  for args in "${commands[@]}"; do
    i=$((i + 1))
    # shellcheck disable=SC2086  # the table's words are the arguments
    "$WINE" $tool $args >"$label.$i.out" 2>/dev/null </dev/null
    echo $? >"$label.$i.rc"
    # Export writes out.reg and unicode-out.reg; keep each side's copy.
    [ -f out.reg ] && [ ! -f "$label.out.reg" ] && cp out.reg "$label.out.reg"
    [ -f unicode-out.reg ] && mv unicode-out.reg "$label.unicode-out.reg"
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
for file in out.reg unicode-out.reg; do
  for side in hvtool wine; do
    if [ ! -s "$side.$file" ]; then
      echo "$side exported nothing to $file"
      failures=$((failures + 1))
    fi
  done
  if ! cmp -s "hvtool.$file" "wine.$file"; then
    echo "the exported $file differ"
    diff <(od -c "hvtool.$file") <(od -c "wine.$file") | head -20
    failures=$((failures + 1))
  fi
done
[ "$failures" = 0 ] && echo "hvtool.exe and reg.exe agree on ${#commands[@]} commands"
exit $((failures > 0))
