#!/usr/bin/env bash
# One-stop set-up for a fresh Debian 12 machine.
#   scripts/setup.sh play [game flags...]   install, build, start the game
#   scripts/setup.sh test                   install, build, run the tests
#   scripts/setup.sh build                  install and build only
#   scripts/setup.sh sanitize               install, build with AddressSanitizer and UBSan (clang, with
#                                           the fuzz harnesses) and run the tests under them
#   scripts/setup.sh fuzz [SECONDS [NAME...]]  install, build as for sanitize, run each fuzz harness
#                                           (default: all) for SECONDS (default 60); exit 1 on a finding
#   scripts/setup.sh bench [REGEX]          install, build the benchmarks optimised and run those matching
#                                           REGEX (default: all); the amount benchmarks then run again in
#                                           JavaScript with a big-number library, on the same values
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${BLOBTRAPS_BUILD_DIR:-$here/build}"
sanitize_dir="${BLOBTRAPS_SANITIZE_BUILD_DIR:-$here/build-sanitize}"
release_dir="${BLOBTRAPS_RELEASE_BUILD_DIR:-$here/build-release}"
mode="${1:-play}"
shift || true

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libbullet-dev libopenal-dev libopenal1 libssl-dev nlohmann-json3-dev libcurl4-openssl-dev
  libfmt-dev libstb-dev libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libglx-mesa0 fonts-wqy-microhei
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev xvfb xauth openssl
)

# Only the sanitizer and fuzz builds need clang and its sanitizer runtimes.
[[ "$mode" == sanitize || "$mode" == fuzz ]] && packages+=(clang libclang-rt-14-dev)
# Only the benchmark comparison needs Node.js (any install of it will do).
[[ "$mode" == bench ]] && ! command -v npm >/dev/null && packages+=(nodejs npm)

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

build_sanitized() {
  cmake -S "$here" -B "$sanitize_dir" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DBLOBTRAPS_WERROR=ON -DBLOBTRAPS_SANITIZE=ON -DBLOBTRAPS_FUZZ=ON
  cmake --build "$sanitize_dir" --parallel "$(nproc 2>/dev/null || echo 2)"
}

# Mesa's GL driver keeps a few allocations to the end of the process and is unloaded before the leak
# check, which then cannot name it; preloading keeps it mapped so the suppression file can.
sanitizer_environment() {
  local libs=() multiarch lib
  multiarch="$(gcc -print-multiarch 2>/dev/null || echo x86_64-linux-gnu)"
  for lib in libEGL_mesa.so.0 dri/swrast_dri.so; do
    [ -e "/usr/lib/$multiarch/$lib" ] && libs+=("/usr/lib/$multiarch/$lib")
  done
  export LD_PRELOAD="$(IFS=:; echo "${libs[*]}")"
  export LSAN_OPTIONS="suppressions=$here/.ci/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1"
}

# Each harness explores from the committed seeds into a corpus of its own in the build folder, which
# later runs pick up again; a crash, leak, time-out or failed check leaves its input in fuzz-findings/.
run_fuzzers() {
  local seconds="${1:-60}" failed=0 harness log
  shift || true
  local harnesses=("$@")
  if [ ${#harnesses[@]} -eq 0 ]; then
    for file in "$here"/fuzz/*Fuzzer.cpp; do harnesses+=("$(basename "$file" .cpp)"); done
  fi
  cd "$here"
  for harness in "${harnesses[@]}"; do
    mkdir -p "$sanitize_dir/fuzz-corpus/$harness" "$sanitize_dir/fuzz-findings/$harness"
    log="$sanitize_dir/fuzz-findings/$harness.log"
    if "$sanitize_dir/$harness" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 \
        -artifact_prefix="$sanitize_dir/fuzz-findings/$harness/" \
        "$sanitize_dir/fuzz-corpus/$harness" "$here/fuzz/corpus/$harness" >"$log" 2>&1; then
      echo "$harness: $(grep -o 'number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*') inputs in ${seconds} s, no findings"
    else
      echo "$harness: FINDING (input and report in $sanitize_dir/fuzz-findings/):" >&2
      grep -v '^#[0-9]' "$log" | tail -40 >&2
      failed=1
    fi
  done
  return "$failed"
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
      "$build_dir/blobtraps" --assets "$here/assets" --headless --seconds 60 --autoplay --data-dir "$scratch" --scratch-data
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
  sanitize)
    build_sanitized
    sanitizer_environment
    cd "$sanitize_dir"
    exec ctest --output-on-failure --parallel "$(nproc 2>/dev/null || echo 2)"
    ;;
  fuzz)
    build_sanitized
    sanitizer_environment
    run_fuzzers "$@"
    ;;
  bench)
    # GCC 12 at -O3 warns falsely (-Wrestrict) inside std::string, so warnings stay warnings here.
    cmake -S "$here" -B "$release_dir" -DCMAKE_BUILD_TYPE=Release -DBLOBTRAPS_WERROR=OFF
    cmake --build "$release_dir" --parallel "$(nproc 2>/dev/null || echo 2)" --target blobtraps_bench
    filter="${1:-.}"
    "$release_dir/blobtraps_bench" --benchmark_filter="$filter"
    if [[ "BM_Amount" =~ $filter || "$filter" =~ BM_Amount ]]; then
      npm install --prefix "$here/bench/compare" --no-audit --no-fund --silent
      node "$here/bench/compare/bigamount.mjs"
    fi
    ;;
  *)
    echo "usage: scripts/setup.sh play|test|build|sanitize|fuzz|bench [flags...]" >&2
    exit 2
    ;;
esac
