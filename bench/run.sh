#!/usr/bin/env bash
# The benchmark in one run: builds the tools, makes the corpora (full size and
# one tenth, from one seed), and under Wine, in one prefix, runs side by side
# the plain pass, the program's check of the dropped corpus, its disk removal
# over a clean corpus and the check of one large dropped file; then the byte
# test against memchr natively. Prints the ratios as a Markdown table and
# keeps it in build/bench-wine/results.md.
#
# Usage: bench/run.sh
#   QS_BENCH_SCALES="full tenth"  the corpora to run (default both)
#   QS_BENCH_SEED=1               the corpus seed
#   QS_BENCH_BIG_MB=1024          the size of the large file (0: none)
#   QS_BENCH_REPEAT=3             runs of each measure; the median run counts
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"
scales=${QS_BENCH_SCALES:-full tenth}
seed=${QS_BENCH_SEED:-1}
bigMb=${QS_BENCH_BIG_MB:-1024}
repeat=${QS_BENCH_REPEAT:-3}

bash scripts/setup.sh >/dev/null
echo "bench: building" >&2
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build/native -j2 --target make-corpus byte-test-bench >/dev/null
cmake -S . -B build/win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null
cmake --build build/win -j2 --target qs-bench >/dev/null

# A prefix of its own, so that the corpora stay out of the test prefix.
source scripts/wine-env.sh
out=$top/build/bench-wine
qs_wine_env "$out" null
drive=$WINEPREFIX/drive_c/qs-bench
mkdir -p "$drive"
"$QS_WINESERVER" -p
"$QS_WINE_LOADER" wineboot </dev/null >/dev/null 2>&1
trap '"$QS_WINESERVER" -k 2>/dev/null || true' EXIT

files_of() { [ "$1" = full ] && echo 40000 || echo 4000; }

# Makes a corpus unless the same one is there already.
corpus() {  # name files [--clean]
  local dir=$drive/$1 stamp="seed=$seed files=$2 $3 $(stat -c %Y build/native/bench/make-corpus)"
  if [ "$(cat "$dir.stamp" 2>/dev/null)" != "$stamp" ]; then
    echo "bench: making $1" >&2
    rm -rf "$dir" "$dir.stamp"
    build/native/bench/make-corpus "$dir" --files "$2" --seed "$seed" $3 >"$dir.summary"
    echo "$stamp" >"$dir.stamp"
  fi
}

# One run of the Windows side; its key=value line, in UTF-8.
qs_bench() {
  "$QS_WINE_LOADER" build/win/bench/qs-bench.exe "$@" 2>/dev/null | iconv -f CP932 -t UTF-8 | tr -d '\r'
}
# The run of median time among several key=value lines.
median() {
  local count
  count=$(wc -l <<<"$1")
  while IFS= read -r line; do echo "$(field "$line" seconds) $line"; done <<<"$1" |
    sort -g | cut -d' ' -f2- | sed -n "$(((count + 1) / 2))p"
}
field() { sed -n "s/.* $2=\([^ ]*\).*/\1/p; s/^$2=\([^ ]*\).*/\1/p" <<<"$1" | head -n 1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

declare -A result
for scale in $scales; do
  files=$(files_of "$scale")
  corpus "check-$scale" "$files" ""
  corpus "clean-$scale" "$files" --clean
  echo "bench: $scale: warming the cache" >&2
  qs_bench floor "C:\\qs-bench\\check-$scale" >/dev/null
  qs_bench floor "C:\\qs-bench\\clean-$scale" >/dev/null
  # The measures take turns, so that a passing load falls on all of them alike.
  declare -A runs=()
  for ((i = 1; i <= repeat; i++)); do
    echo "bench: $scale: run $i of $repeat" >&2
    for kind in floor:floor:check check:check:check cleanfloor:floor:clean remove:remove:clean; do
      IFS=: read -r name mode tree <<<"$kind"
      line=$(qs_bench "$mode" "C:\\qs-bench\\$tree-$scale")
      echo "  $line" >&2
      runs[$name]+="$line"$'\n'
    done
  done
  for name in floor check cleanfloor remove; do
    result[$scale.$name]=$(median "$(printf %s "${runs[$name]}" | sed '/^$/d')")
  done
  result[$scale.manifest]=$(field "$(cat "$drive/check-$scale.summary")" infected_listed)
done

if [ "$bigMb" -gt 0 ]; then
  big=$drive/big/page.htm
  if [ "$(stat -c %s "$big" 2>/dev/null)" != $((bigMb << 20)) ]; then
    mkdir -p "$drive/big"
    yes '<p>an ordinary line of a large page</p>' | head -c $((bigMb << 20)) >"$big" || true
  fi
  cat "$big" >/dev/null
  echo "bench: check of one dropped $bigMb MB page" >&2
  result[big]=$(qs_bench check 'C:\qs-bench\big\page.htm')
  echo "  ${result[big]}" >&2
fi

echo "bench: byte test" >&2
bytes=$(build/native/bench/byte-test-bench)
echo "$bytes" >&2

{
  echo "| Measure | Scale | Program | Floor | Ratio | Goal |"
  echo "|---|---|---|---|---|---|"
  for scale in $scales; do
    check=${result[$scale.check]} floor=${result[$scale.floor]}
    remove=${result[$scale.remove]} cleanfloor=${result[$scale.cleanfloor]}
    echo "| Check of the dropped corpus (s) | $scale | $(field "$check" seconds) | $(field "$floor" seconds) | $(ratio "$(field "$check" seconds)" "$(field "$floor" seconds)") | ≤ 1.25 |"
    echo "| Removal over the clean corpus (s) | $scale | $(field "$remove" seconds) | $(field "$cleanfloor" seconds) | $(ratio "$(field "$remove" seconds)" "$(field "$cleanfloor" seconds)") | ≤ 1.25 |"
    echo "| Target files, check / removal | $scale | $(field "$check" targets) / $(field "$remove" targets) | $(field "$floor" targets) / $(field "$cleanfloor" targets) | | equal |"
    echo "| Infected files: program / floor / manifest | $scale | $(field "$check" infected) | $(field "$floor" infected) | manifest $(echo "${result[$scale.manifest]}") | equal |"
    echo "| Peak working set (MB), check / removal | $scale | $(field "$check" peak_mb) / $(field "$remove" peak_mb) | $(field "$floor" peak_mb) | | bounded |"
    echo "| Status at the end of the check | $scale | $(sed 's/.*status=//' <<<"$check") | | | |"
  done
  if [ -n "${result[full.check]:-}" ] && [ -n "${result[tenth.check]:-}" ]; then
    echo "| Ten times the files: check time full / tenth | | $(ratio "$(field "${result[full.check]}" seconds)" "$(field "${result[tenth.check]}" seconds)") | $(ratio "$(field "${result[full.floor]}" seconds)" "$(field "${result[tenth.floor]}" seconds)") | | ≤ 10.5 |"
    echo "| Ten times the files: removal time full / tenth | | $(ratio "$(field "${result[full.remove]}" seconds)" "$(field "${result[tenth.remove]}" seconds)") | $(ratio "$(field "${result[full.cleanfloor]}" seconds)" "$(field "${result[tenth.cleanfloor]}" seconds)") | | ≤ 10.5 |"
  fi
  if [ -n "${result[big]:-}" ]; then
    echo "| Peak working set (MB), check of one $bigMb MB page | | $(field "${result[big]}" peak_mb) | | | independent of file size |"
  fi
  echo "| Byte test / memchr, plain page text ($(field "$bytes" path); the portable path) | | $(field "$bytes" plain_vs_memchr) | | ($(field "$bytes" portable_plain_vs_memchr)) | ≥ 0.8 |"
  echo "| Byte test / memchr, text rich in near misses ($(field "$bytes" path); the portable path) | | $(field "$bytes" near_miss_vs_memchr) | | ($(field "$bytes" portable_near_miss_vs_memchr)) | ≥ 0.6 |"
} | tee "$out/results.md"
