#!/usr/bin/env bash
# check-deb.sh [BUILD_DIR]: builds the Debian package from a built tree
# (cpack), unpacks it into a scratch root with dpkg -x and runs the programs
# from there (tests/install/check_installed.sh). The package is left in
# BUILD_DIR/package/. Exit 77 when dpkg-dev is missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-${HIVETRIMMER_BUILD_DIR:-$root/build}}" && pwd)
for tool in dpkg-deb dpkg-shlibdeps file; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (apt-get install dpkg-dev file)"; exit 77; }
done
rm -rf "$build/package"
(cd "$build" && cpack -G DEB -B "$build/package" >/dev/null)
deb=$(ls "$build"/package/hivetrimmer_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "$deb: Depends: $depends"
for lib in libqt6widgets6 libicu; do
  [[ "$depends" == *"$lib"* ]] || { echo "FAIL: Depends lacks $lib"; exit 1; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg -x "$deb" "$scratch"
"$root/tests/install/check_installed.sh" "$scratch" "$build/bin/hvtool"
