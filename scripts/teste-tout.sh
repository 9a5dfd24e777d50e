#!/usr/bin/env bash
# Installs the dependencies, then builds and runs every test three times: the 64-bit build, the
# AddressSanitizer + UBSan build and the 32-bit build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/installe-dependances.sh

coeurs=$(nproc)
werror=ON
[ "${RAVAUDEUR_WERROR:-}" = OFF ] && werror=OFF

construis() {
  local dossier=$1; shift
  cmake -S . -B "$dossier" -G Ninja -DRAVAUDEUR_WERROR=$werror "$@" >/dev/null
  cmake --build "$dossier" -j"$coeurs" "${cibles[@]}"
}
teste() {
  ctest --test-dir "$1" -j"$coeurs" --output-on-failure --timeout 600 "${@:2}"
}

echo "== x86-64"
cibles=()
construis build/x86_64
teste build/x86_64

echo "== AddressSanitizer + UBSan"
cibles=()
construis build/sanitize -DRAVAUDEUR_SANITIZE=ON -DRAVAUDEUR_BENCH=OFF
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  teste build/sanitize

echo "== i386"
cibles=()
construis build/i386 -DCMAKE_TOOLCHAIN_FILE=cmake/i386-linux-gnu.cmake -DRAVAUDEUR_BENCH=OFF
teste build/i386
