#!/usr/bin/env bash
# Installs the Debian packages the build needs when they are missing, then
# configures and builds. Sourced by test.sh and run.sh.
set -euo pipefail

HV_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
HV_BUILD="${HIVETRIMMER_BUILD_DIR:-$HV_ROOT/build}"

hv_missing_packages() {
  local pkg missing=()
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  echo "${missing[@]:-}"
}

hv_install_packages() {
  local missing
  missing="$(hv_missing_packages "$@")"
  [ -z "$missing" ] && return 0
  local cmd="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing"
  echo "Installing: $missing"
  if [ "$(id -u)" = 0 ]; then
    bash -c "$cmd"
  elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    sudo bash -c "$cmd"
  else
    echo "These packages are missing and cannot be installed without root. Run:" >&2
    echo "  sudo bash -c '$cmd'" >&2
    exit 1
  fi
}

# What every build needs.
HV_BUILD_PACKAGES=(cmake g++ make pkg-config libicu-dev qt6-base-dev libgl-dev libpugixml-dev
                   libgtest-dev libgmock-dev libbenchmark-dev)

# What the tests use beyond the build: Wine, for the registry store's tests
# against real Wine prefixes. Debian 12's 64-bit Wine is enough (no i386).
HV_TEST_PACKAGES=(wine wine64)
# The Windows build of everything below the window, run under Wine: the
# mingw-w64 cross compiler (posix threads, for std::thread) and GoogleTest's
# sources to build with it.
HV_TEST_PACKAGES+=(g++-mingw-w64-x86-64-posix googletest)

# Installs the test packages without ever stopping the tests for them: a test
# whose program is missing reports itself as skipped.
hv_install_test_packages() {
  ( hv_install_packages "$@" ) || echo "Not installed: $* (the tests that need them will be skipped)" >&2
}

hv_build() {
  cmake -S "$HV_ROOT" -B "$HV_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$HV_BUILD" -j "$(nproc)"
}
