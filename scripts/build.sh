#!/usr/bin/env bash
# Configures and builds into build/ (program folder: build/program).
# Arguments go to the build step, e.g. "--target program_folder" (only what running needs).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/deps.sh"
cmake -S "$ROOT" -B "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# The installation's secrets first, so a newly generated admin password is not lost in the build output.
secrets_out="$(cmake --build "$ROOT/build" --target secrets -j"$(nproc)" |
  grep -v '^\[\|^Consolidate\|^Built target\|^Scanning\|^gmake' || true)"
[ -z "$secrets_out" ] || printf '%s\n' "$secrets_out"
# The rest of the build scrolls that box away: it is shown again after the build's
# last line (also when the build fails). It is kept in this shell only.
box="$(printf '%s\n' "$secrets_out" | sed -n '/^=====/,/^=====/p')"
if [ -n "$box" ]; then
  trap 'printf "\nThe factory password of this new installation (shown again):\n%s\n\n" "$box"' EXIT
fi
cmake --build "$ROOT/build" -j"$(nproc)" "$@"
