#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite (plain and sanitizer builds).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
ensure_packages
# Paths below the checkout are hashed relative to it, so every clone shares the compiler cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
jobs=$(nproc)

# The real-display tests (label "display") run on an X server of their own: a bare Xvfb on the
# first free display number, stopped when this script ends.
xvfb_pid=""
stop_xvfb() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap stop_xvfb EXIT
start_xvfb() {
  local n
  for n in $(seq 90 140); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
      [ -e "/tmp/.X11-unix/X$n" ] && { export DISPLAY=":$n"; return 0; }
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  done
  echo "no X display could be started for the real-display tests" >&2
  return 1
}

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$jobs"
(cd build/release && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs" -LE display)
start_xvfb
# One at a time: they share the display's keyboard focus and pointer.
(cd build/release && ctest --output-on-failure -L display)

if [ "${ORVELKAM_SKIP_SANITIZE:-0}" != "1" ]; then
  cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVELKAM_SANITIZE=ON >/dev/null
  cmake --build build/asan -j "$jobs"
  # The real-display tests run in the plain build only: focus and popups do not differ with the
  # sanitizers, and their waits for the display would grow several-fold.
  (cd build/asan && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
     UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j "$jobs" -LE display)
fi
