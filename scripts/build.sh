#!/usr/bin/env bash
# Configures and builds into build/ (program folder: build/program).
# Arguments go to the build step, e.g. "--target program_folder" (only what running needs).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/deps.sh"
cmake -S "$ROOT" -B "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# The installation's secrets first, so a newly generated admin password is not lost in the build output.
cmake --build "$ROOT/build" --target secrets -j"$(nproc)" | grep -v '^\[\|^Consolidate\|^Built target\|^Scanning\|^gmake' || true
cmake --build "$ROOT/build" -j"$(nproc)" "$@"
