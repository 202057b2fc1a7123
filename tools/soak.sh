#!/usr/bin/env bash
# The crash soak: scripted sessions of the game killed with SIGKILL at random moments, the
# store checked after every kill (tests/reliability/CrashSoakTest.cpp). 100 kills by default;
# the test run does 10.
#
#   tools/soak.sh            100 kills
#   tools/soak.sh 1000       1000 kills
#   QM_SOAK_SEED=123 tools/soak.sh    the random moments of an earlier run again
set -euo pipefail
cd "$(dirname "$0")/.."
kills="${1:-100}"
tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "${QM_BUILD_JOBS:-$(nproc)}" --target reliability_tests
QM_SOAK_KILLS="$kills" build/tests/reliability_tests --gtest_filter='CrashSoak.*'
