#!/usr/bin/env bash
# Configures and builds into build/ (program folder: build/program).
# Arguments go to the build step, e.g. "--target program_folder" (only what running needs).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/deps.sh"
cmake -S "$ROOT" -B "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$ROOT/build" -j"$(nproc)" "$@"
