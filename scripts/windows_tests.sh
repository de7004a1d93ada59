#!/usr/bin/env bash
# The Windows leg of the tests: cross-builds everything below the window and
# hvtool.exe with mingw-w64, and runs the Windows tests under Wine in one
# fresh prefix (WINEDEBUG=-all, no display). Reports itself skipped when
# the cross compiler or Wine is missing. Sourced by test.sh after setup.sh.
# The build folder (HIVETRIMMER_WIN_BUILD_DIR, else the build folder's name
# with "-mingw") keeps GoogleTest and everything built between runs.

hv_windows_tests() {
  local build="${HIVETRIMMER_WIN_BUILD_DIR:-$HV_BUILD-mingw}"
  if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null || [ ! -d /usr/src/googletest ]; then
    echo "Windows tests skipped: the mingw-w64 cross compiler or the GoogleTest sources are not installed"
    return 0
  fi
  if ! command -v wine >/dev/null; then
    echo "Windows tests skipped: Wine is not installed"
    return 0
  fi
  local started=$SECONDS prefix status=0
  prefix="$(mktemp -d "${TMPDIR:-/tmp}/hivetrimmer-wine.XXXXXX")"
  (
    # The prefix is there before the build: the default catalogue is built
    # by hvtool.exe itself, under Wine.
    export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
    wineboot -i >/dev/null 2>&1
    # -O1: the programs are built to be tested, and compiling them takes
    # most of the leg's time; a compiler cache, where there is one, makes a
    # rebuild after a change of branch cheap, as for the Linux build.
    local options=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -DNDEBUG")
    command -v ccache >/dev/null && options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S "$HV_ROOT" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$HV_ROOT/cmake/mingw-w64-x86_64.cmake" \
          "${options[@]}" >/dev/null || exit 1
    cmake --build "$build" -j "$(nproc)" || exit 1
    echo "Windows leg: built after $((SECONDS - started)) s"
    cd "$build" && ctest --output-on-failure -j "$(nproc)"
  ) || status=$?
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null
  rm -rf "$prefix"
  echo "Windows leg: $((SECONDS - started)) s (build and Wine tests)"
  return $status
}
