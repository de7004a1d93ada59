#!/usr/bin/env bash
# install_test.sh BUILD_DIR: cmake --install into a scratch DESTDIR, then
# check_installed.sh on it.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
DESTDIR=$dest cmake --install "$build" --prefix /usr >/dev/null
"$here/check_installed.sh" "$dest" "$build/bin/hvtool"
