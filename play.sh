#!/usr/bin/env bash
# Installs what is missing, builds Quillmoor and starts it. Arguments go to the game, e.g.
#   ./play.sh --headless --script my-run.txt
# Paths in them are taken from the folder the command is run in.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# Set-up and build talk on standard error: standard output belongs to the game's `print`.
{
  "$here/tools/install-deps.sh"
  cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build "$here/build" -j "$(nproc)"
} >&2
exec "$here/build/app/quillmoor" "$@"
