#!/usr/bin/env bash
# Sets up, builds and runs every test.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
hv_install_packages "${HV_BUILD_PACKAGES[@]}"
hv_install_test_packages "${HV_TEST_PACKAGES[@]}"
hv_build
source "$HV_ROOT/scripts/windows_tests.sh"
status=0
( cd "$HV_BUILD" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" "$@" ) || status=$?
# The Windows build under Wine (skipped, with a note, without the cross
# compiler or Wine); HIVETRIMMER_WINDOWS_TESTS=0 leaves it out.
if [ "${HIVETRIMMER_WINDOWS_TESTS:-1}" != 0 ]; then
  hv_windows_tests || status=1
fi
exit $status
