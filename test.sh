#!/usr/bin/env bash
# Sets up, builds and runs every test.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
hv_install_packages "${HV_BUILD_PACKAGES[@]}"
hv_install_test_packages "${HV_TEST_PACKAGES[@]}"
hv_build
cd "$HV_BUILD"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" "$@"
