#!/usr/bin/env bash
# Installs what is missing, builds Quillmoor with its tests and runs them all. Arguments go
# to ctest, e.g. ./test.sh -R PrefStore
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
ctest --test-dir build --output-on-failure -j "$(nproc)" "$@"
