#!/usr/bin/env bash
# Installs what is missing, builds Quillmoor and starts it. Arguments go to the game, e.g.
#   ./play.sh --headless --script my-run.txt
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
exec build/app/quillmoor "$@"
