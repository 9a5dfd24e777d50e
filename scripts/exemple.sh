#!/usr/bin/env bash
# Installs the dependencies, builds the tool and runs its main job on the bundled example:
# generation of an update package from examples/ancien to examples/nouveau, with the report table.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/installe-dependances.sh
cmake -S . -B build/x86_64 -G Ninja >/dev/null
cmake --build build/x86_64 -j"$(nproc)" --target Ravaudeur
exec bash scripts/exemple-generation.sh build/x86_64/app/Ravaudeur
