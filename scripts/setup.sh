#!/usr/bin/env bash
# Installs the Debian packages the build needs when they are missing, then
# configures and builds. Sourced by test.sh and run.sh.
set -euo pipefail

HV_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# HIVETRIMMER_SANITIZE=1: everything built with AddressSanitizer and
# UndefinedBehaviorSanitizer, in a folder of its own.
HV_SANITIZE="${HIVETRIMMER_SANITIZE:-0}"
if [ "$HV_SANITIZE" = 1 ]; then
  HV_BUILD="${HIVETRIMMER_BUILD_DIR:-$HV_ROOT/build-sanitize}"
else
  HV_BUILD="${HIVETRIMMER_BUILD_DIR:-$HV_ROOT/build}"
fi
# The libFuzzer targets need clang, so they have a build folder of their own.
HV_FUZZ_BUILD="${HIVETRIMMER_FUZZ_BUILD_DIR:-$HV_ROOT/build-fuzz}"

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
# Qt's own translations: standard buttons and file dialogs in the language
# of the chosen pack (the tests check the German one).
HV_BUILD_PACKAGES+=(qt6-translations-l10n)

# What the tests use beyond the build: Wine, for the registry store's tests
# against real Wine prefixes (Debian 12's 64-bit Wine is enough, no i386);
# clang with libFuzzer, for the fuzz targets and their corpus replays.
HV_TEST_PACKAGES=(wine wine64 clang libclang-rt-dev libxml2-utils)
# Also the desktop's tools that validate the desktop files and make the data file
# association; dpkg-dev and file, with which CPack builds the Debian package.
HV_TEST_PACKAGES+=(desktop-file-utils appstream shared-mime-info xdg-utils dpkg-dev file)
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
  local options=()
  # The benchmarks measure speed, which sanitizers distort.
  [ "$HV_SANITIZE" = 1 ] && options=(-DHIVETRIMMER_SANITIZE=ON -DHIVETRIMMER_BENCH=OFF)
  # A compiler cache, where the machine has one, makes rebuilds after a
  # change of branch or build folder cheap; it changes nothing built.
  command -v ccache >/dev/null && options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$HV_ROOT" -B "$HV_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
  cmake --build "$HV_BUILD" -j "$(nproc)"
}

# Sanitizer settings for every program of the sanitized build, the test
# discovery during the build included: any UBSan finding stops the program
# (except known faults listed in tests/ubsan.supp until their fixes land),
# and leaks that belong to system libraries are suppressed by name.
hv_sanitizer_environment() {
  export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1"
  export LSAN_OPTIONS="suppressions=$HV_ROOT/tests/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$HV_ROOT/tests/ubsan.supp"
}

# Whether clang can link a libFuzzer program here.
hv_have_libfuzzer() {
  command -v clang++ >/dev/null || return 1
  local dir status
  dir="$(mktemp -d)"
  echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$dir/probe.cpp"
  clang++ -fsanitize=fuzzer "$dir/probe.cpp" -o "$dir/probe" >/dev/null 2>&1 && status=0 || status=1
  rm -rf "$dir"
  return "$status"
}

# Builds the fuzz targets (clang, instrumented for libFuzzer, ASan and UBSan).
hv_fuzz_build() {
  CC=clang CXX=clang++ cmake -S "$HV_ROOT" -B "$HV_FUZZ_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DHIVETRIMMER_FUZZ=ON -DHIVETRIMMER_GUI=OFF -DHIVETRIMMER_TESTS=OFF -DHIVETRIMMER_BENCH=OFF >/dev/null
  cmake --build "$HV_FUZZ_BUILD" -j "$(nproc)" --target fuzz_targets
}
