#!/usr/bin/env bash
# Fuzzes the readers of outside input with libFuzzer (clang 16, AddressSanitizer and
# UndefinedBehaviorSanitizer): builds the fuzz programs in build-fuzz/, then runs every
# target (or the ones named) for a time, several at once, and prints what each did.
#
#   tools/fuzz.sh                      every target for 10 minutes, all at once
#   tools/fuzz.sh --time 60 story      one target for a minute
#   tools/fuzz.sh --total 60 --jobs 2  every target, 2 at a time, about 60 s in all (CI)
#
# Each target starts from its seeds and regressions in tests/fuzz/<name>/ and from what the
# earlier runs found (build-fuzz/corpus/<name>/, kept between runs). An input that makes a
# target fail is written to build-fuzz/findings/<name>/; once the fault is fixed, copy it to
# tests/fuzz/<name>/regressions/ so that every test run replays it. Exit status 1 when any
# target found something (or could not run), 0 otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=600
total=""
jobs=""
build=1
targets=()
while (($#)); do
  case "$1" in
    --time) seconds="$2"; shift 2 ;;
    --total) total="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --no-build) build=0; shift ;;
    -h|--help) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done

# The targets are the files of tests/fuzz/targets/.
if ((${#targets[@]} == 0)); then
  for source in tests/fuzz/targets/*.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi
jobs="${jobs:-${#targets[@]}}"
if [[ -n "$total" ]]; then
  rounds=$(((${#targets[@]} + jobs - 1) / jobs))
  seconds=$((total / rounds))
  ((seconds > 0)) || seconds=1
fi

if ((build)); then
  tools/install-deps.sh
  CC=clang-16 CXX=clang++-16 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQM_FUZZ=ON -DQM_BUILD_BENCH=OFF >/dev/null
  cmake --build build-fuzz -j "${QM_BUILD_JOBS:-$(nproc)}" --target \
    $(printf 'fuzz_%s ' "${targets[@]}")
fi

# LeakSanitizer stops the process under test with ptrace, which some containers forbid.
if [[ -z "${ASAN_OPTIONS:-}" ]]; then
  probe="$(mktemp -d)"
  echo 'int main() { return 0; }' >"$probe/probe.cpp"
  if clang++-16 -fsanitize=address "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null &&
    ASAN_OPTIONS=detect_leaks=1 "$probe/probe" >/dev/null 2>&1; then
    export ASAN_OPTIONS=detect_leaks=1
  else
    echo "fuzz.sh: LeakSanitizer cannot run here; leak checks are off." >&2
    export ASAN_OPTIONS=detect_leaks=0
  fi
  rm -rf "$probe"
fi
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

logs=build-fuzz/logs
mkdir -p "$logs"
run_one() {
  local name="$1" program="build-fuzz/tests/fuzz/fuzz_$1" corpus="build-fuzz/corpus/$1"
  local findings="build-fuzz/findings/$1/" dict="tests/fuzz/$1/dict"
  mkdir -p "$corpus" "$findings"
  local folders=("$corpus" "tests/fuzz/$name/seeds")
  [[ -d "tests/fuzz/$name/regressions" ]] && folders+=("tests/fuzz/$name/regressions")
  local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
                 -close_fd_mask=1 -artifact_prefix="$findings")
  [[ -f "$dict" ]] && options+=(-dict="$dict")
  "$program" "${options[@]}" "${folders[@]}" >"$logs/$name.log" 2>&1
}

echo "fuzz.sh: ${#targets[@]} target(s), ${seconds} s each, ${jobs} at a time"
failed=0
pids=()
names=()
for name in "${targets[@]}"; do
  while (($(jobs -rp | wc -l) >= jobs)); do wait -n || true; done
  run_one "$name" &
  pids+=($!)
  names+=("$name")
done
statuses=()
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then statuses[$i]=0; else statuses[$i]=$?; fi
done

printf '%-16s %12s %9s %8s %s\n' target executions "exec/s" corpus result
for i in "${!names[@]}"; do
  name="${names[$i]}"
  log="$logs/$name.log"
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  speed="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)"
  units="$(find "build-fuzz/corpus/$name" -type f | wc -l)"
  found="$(find "build-fuzz/findings/$name" -type f | wc -l)"
  if ((statuses[$i] != 0)); then
    result="FAILED (status ${statuses[$i]}; $found finding(s) in build-fuzz/findings/$name, log $log)"
    failed=1
  else
    result="ok"
  fi
  printf '%-16s %12s %9s %8s %s\n' "$name" "${runs:-?}" "${speed:-?}" "$units" "$result"
done
if ((failed)); then
  for i in "${!names[@]}"; do
    ((statuses[$i] == 0)) && continue
    echo "== ${names[$i]}: the end of its log" >&2
    tail -40 "$logs/${names[$i]}.log" >&2
  done
fi
exit "$failed"
