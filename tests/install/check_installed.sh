#!/usr/bin/env bash
# check_installed.sh ROOT [REFERENCE_HVTOOL]: runs the programs installed
# below ROOT/usr (a DESTDIR or an unpacked package) on their installed data,
# as a user with an empty home would: hvtool dump of the installed default
# catalogue (the same JSON as REFERENCE_HVTOOL gives, when named), the
# language packs found in share/hivetrimmer, and the program offscreen,
# started on the private store and left through its Exit command. Nothing
# may be written into the installed tree.
set -euo pipefail
root=$(cd "$1" && pwd)
reference=${2:-}
bin=$root/usr/bin
share=$root/usr/share/hivetrimmer
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
unset HIVETRIMMER_REGISTRY WINEPREFIX
mkdir -p "$HOME"

for f in bin/hivetrimmer bin/hvtool \
         share/hivetrimmer/default.hvt share/hivetrimmer/ComKeys.str share/hivetrimmer/english.lng \
         share/hivetrimmer/deutsch.lng share/hivetrimmer/HELP/HvTrim.HTM \
         share/applications/hivetrimmer.desktop share/metainfo/works.qorvin.hivetrimmer.metainfo.xml \
         share/mime/packages/hivetrimmer.xml share/icons/hicolor/scalable/apps/hivetrimmer.svg \
         share/icons/hicolor/256x256/apps/hivetrimmer.png; do
  [ -e "$root/usr/$f" ] || fail "not installed: usr/$f"
done
touch "$work/before"
sleep 1  # file times have a resolution of their own

"$bin/hvtool" dump "$share/default.hvt" > "$work/dump.json" || fail "hvtool dump of the installed catalogue"
grep -q '"caption"' "$work/dump.json" || fail "the installed catalogue is empty"
if [ -n "$reference" ]; then
  "$reference" dump "$share/default.hvt" | cmp -s - "$work/dump.json" || fail "installed hvtool dumps another tree"
fi
loads=$("$bin/hvtool" lang | tail -n 1)
[ "$loads" = "loads: $share/english.lng" ] || fail "hvtool lang: $loads"

out=$(QT_QPA_PLATFORM=offscreen HIVETRIMMER_EXIT_AFTER_START=1 timeout 120 "$bin/hivetrimmer" 2>"$work/err") ||
  fail "the program did not start and exit: $(cat "$work/err")"
nodes=$(grep -o '"caption"' "$work/dump.json" | wc -l)
title=$(sed -n 1p <<<"$out")
count=$(sed -n 2p <<<"$out")
store=$(sed -n 3p <<<"$out")
[ "$title" = "Hivetrimmer 1.6.2 - default.hvt" ] || fail "window caption: $title"
[[ "$count" == *" $nodes" ]] || fail "the window shows \"$count\", the catalogue has $nodes nodes"
[[ "$store" == *"$XDG_DATA_HOME/hivetrimmer/registry" ]] || fail "store shown: $store"
# Exit stored the settings in the private store, made on first use.
grep -q 'Qorvin Works\\\\HvTrimmer' "$XDG_DATA_HOME/hivetrimmer/registry/user.reg" ||
  fail "Exit stored no settings"

written=$(find "$root" -newer "$work/before" -print)
[ -z "$written" ] || fail "written into the installed tree: $written"
echo "installed programs work: $nodes nodes"
