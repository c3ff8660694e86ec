#!/usr/bin/env bash
# Sets up the machine, builds the native, fuzzing and Windows configurations
# and runs every test: the portable core natively with sanitizers, the fuzz
# target for a bounded number of inputs, and the Windows side under Wine.
# Exits non-zero when any build or test fails.
set -uo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"
jobs=${JOBS:-$(nproc)}

bash scripts/setup.sh || exit 1

status=0
passed=0
failed=0
skipped=0
summaries=()

run_ctest() {  # name build-dir parallel-jobs
  local log
  log=$(mktemp)
  (cd "$2" && ctest --output-on-failure --timeout 300 -j"$3") 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  local line
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)
  if [ -n "$line" ]; then
    local total fail
    total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
    fail=$(sed -E 's/.* ([0-9]+) tests failed.*/\1/' <<<"$line")
    local skip
    skip=$(grep -cE '^[[:space:]]+[0-9]+ - .* \(Skipped\)$' "$log")
    passed=$((passed + total - fail - skip))
    failed=$((failed + fail))
    skipped=$((skipped + skip))
    summaries+=("$1: $line")
  else
    summaries+=("$1: no test summary")
    failed=$((failed + 1))
  fi
  [ "$rc" -eq 0 ] || status=1
  rm -f "$log"
}

build() {  # name build-dir cmake-args...
  local name=$1 dir=$2
  shift 2
  echo "== $name: configure and build"
  if ! cmake -S . -B "$dir" "$@" >/dev/null || ! cmake --build "$dir" -j"$jobs"; then
    echo "== $name: build failed"
    summaries+=("$name: build failed")
    failed=$((failed + 1))
    status=1
    return 1
  fi
}

# The sources follow .clang-format; drift fails the run.
echo "== format"
if ! git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror; then
  summaries+=("format: sources differ from .clang-format (run clang-format -i)")
  failed=$((failed + 1))
  status=1
fi

if build native build/native -DCMAKE_BUILD_TYPE=Debug; then
  run_ctest native build/native "$jobs"
fi

if build fuzz build/fuzz -DQS_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++; then
  run_ctest fuzz build/fuzz "$jobs"
fi

if build windows build/win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake; then
  scripts/wine-session.sh start build/win
  # One at a time: the tests share the prefix's registry, files and recycle bin.
  run_ctest windows build/win 1
  scripts/wine-session.sh stop build/win
fi

echo
echo "== Summary"
printf '%s\n' "${summaries[@]}"
echo "$passed passed, $failed failed, $skipped skipped"
exit "$status"
