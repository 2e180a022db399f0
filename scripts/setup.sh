#!/usr/bin/env bash
# One-stop set-up for a fresh Debian 12 machine.
#   scripts/setup.sh play [game flags...]   install, build, start the game
#   scripts/setup.sh test                   install, build, run the tests
#   scripts/setup.sh build                  install and build only
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${BLOBTRAPS_BUILD_DIR:-$here/build}"
mode="${1:-play}"
shift || true

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libbullet-dev libopenal-dev libopenal1 libssl-dev nlohmann-json3-dev libcurl4-openssl-dev
  libfmt-dev libstb-dev libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libglx-mesa0 fonts-wqy-microhei
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev xvfb xauth openssl
)

install_packages() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

# Builds the given targets (every target when none is given).
build() {
  local jobs targets=()
  jobs="$(nproc 2>/dev/null || echo 2)"
  for t in "$@"; do targets+=(--target "$t"); done
  cmake -S "$here" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBLOBTRAPS_WERROR=ON
  cmake --build "$build_dir" --parallel "$jobs" "${targets[@]}"
}

install_packages

case "$mode" in
  play)
    # Playing needs the game only, not the tests and benchmarks.
    build blobtraps
    # The window needs a desktop; without one, a minute of the headless game played by the scripted
    # player on a scratch data folder, so there is something to watch and the player's save is left alone.
    if [ $# -eq 0 ] && [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
      scratch="$(mktemp -d "${TMPDIR:-/tmp}/blobtraps-demo.XXXXXX")"
      trap 'rm -rf "$scratch"' EXIT
      "$build_dir/blobtraps" --assets "$here/assets" --headless --seconds 60 --autoplay --data-dir "$scratch"
      exit
    fi
    exec "$build_dir/blobtraps" --assets "$here/assets" "$@"
    ;;
  test)
    build
    cd "$build_dir"
    exec ctest --output-on-failure --parallel "$(nproc 2>/dev/null || echo 2)"
    ;;
  build) build ;;
  *)
    echo "usage: scripts/setup.sh play|test|build [game flags...]" >&2
    exit 2
    ;;
esac
