# Sourced by the bench scripts: builds their programs in the one Release
# folder they share, build/bench (configured as the README's Benchmarks
# section shows). Every script configures it the same way, so none undoes
# another's settings and they run in any order: the windowed benchmarks turn
# the windowed programs on (--gui), and the window-free ones leave that
# setting as it stands (on, unless the folder was configured without Qt).
#
# Usage: build_bench [--gui] TARGET...
build_bench() {
  local settings=(-DCMAKE_BUILD_TYPE=Release -DTABVANE_BENCH=ON -DTABVANE_TESTS=OFF)
  if [ "$1" = --gui ]; then
    settings+=(-DTABVANE_GUI=ON)
    shift
  fi
  local log
  if ! log=$(cmake -S . -B build/bench -G Ninja "${settings[@]}" 2>&1); then
    echo "$log"
    exit 1
  fi
  if ! log=$(cmake --build build/bench -j 4 --target "$@" 2>&1); then
    echo "$log"
    exit 1
  fi
}
