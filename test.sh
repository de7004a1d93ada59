#!/usr/bin/env bash
# Sets up, builds and runs every test; then builds the fuzz targets and
# replays each fuzz corpus once. HIVETRIMMER_SANITIZE=1 builds and runs the
# suite with AddressSanitizer and UndefinedBehaviorSanitizer instead (in
# build-sanitize/); the fuzz targets carry both sanitizers already.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
hv_install_packages "${HV_BUILD_PACKAGES[@]}"
hv_install_test_packages "${HV_TEST_PACKAGES[@]}"
[ "$HV_SANITIZE" = 1 ] && hv_sanitizer_environment
hv_build
source "$HV_ROOT/scripts/windows_tests.sh"
status=0
(cd "$HV_BUILD" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" "$@") || status=$?
if [ "$HV_SANITIZE" != 1 ]; then
  if hv_have_libfuzzer; then
    hv_fuzz_build
    (cd "$HV_FUZZ_BUILD" && ctest --output-on-failure -j "$(nproc)" "$@") || status=$?
  else
    echo "No clang with libFuzzer: the fuzz corpus replays are skipped." >&2
  fi
  # The Windows build under Wine (skipped, with a note, without the cross
  # compiler or Wine); HIVETRIMMER_WINDOWS_TESTS=0 leaves it out.
  if [ "${HIVETRIMMER_WINDOWS_TESTS:-1}" != 0 ]; then
    hv_windows_tests || status=1
  fi
fi
exit "$status"
