#!/usr/bin/env bash
# Installs the dependencies, builds the tool and runs its main job on the bundled example.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/installe-dependances.sh
cmake -S . -B build/x86_64 -G Ninja >/dev/null
cmake --build build/x86_64 -j"$(nproc)"
exec build/x86_64/bench/bench_bsdiff
