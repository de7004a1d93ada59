#!/usr/bin/env bash
# Sets up, builds and starts Hivetrimmer on its default catalogue and the
# default registry store.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
hv_install_packages "${HV_BUILD_PACKAGES[@]}"
hv_build
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Hivetrimmer is built, but there is no display to show its window on." >&2
  echo "Run it on a desktop, or under a virtual display:  xvfb-run -a ./run.sh" >&2
  exit 1
fi
"$HV_BUILD/bin/hvtool" setup  # the installer's step: the start-up password key, when missing
exec "$HV_BUILD/bin/hivetrimmer" "$@"
