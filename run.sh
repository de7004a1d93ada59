#!/usr/bin/env bash
# Sets up, builds and starts Hivetrimmer on its default catalogue and the
# default registry store.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
hv_install_packages "${HV_BUILD_PACKAGES[@]}"
hv_build
exec "$HV_BUILD/bin/hivetrimmer" "$@"
