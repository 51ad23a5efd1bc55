#!/usr/bin/env bash
# Solves MIP files with Ombrix at several thread counts, each solve repeated, and prints per
# file and count the least wall time of the repeats, the node count and objective, and whether
# every repeat gave the same node count and objective; the load average is printed with each
# file.
#
#   bash bench/run-mip-threads.sh [--threads LIST] [--repeats R] [--filter REGEX] [--out DIR] [--rule]
#
# LIST: comma-separated thread counts (default 1,2,4,8; 0 is the automatic count). Files: those
# of bench/run-mip.sh (the CoinUtils samples and the generated families of mip_bench) and the
# market split market_4x26, or with --rule the models of 12 to 30 integer variables (both from
# `mip_bench generate-threads`).
set -euo pipefail
cd "$(dirname "$0")/.."

threads_list='1,2,4,8'
repeats=3
filter='.'
out='build/mip-threads'
rule=0
while [ $# -gt 0 ]; do
  case "$1" in
    --threads) threads_list="$2"; shift 2 ;;
    --repeats) repeats="$2"; shift 2 ;;
    --filter) filter="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --rule) rule=1; shift ;;
    -h|--help) sed -n '2,12p' "$0" | cut -c3-; exit 0 ;;
    *) echo "run-mip-threads.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done

bash scripts/install-deps.sh
build=build/peer
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DOMBRIX_BENCH=ON -DOMBRIX_TESTS=OFF >/dev/null
cmake --build "$build" -j "${BENCH_JOBS:-3}" --target mip_bench
bin="$build/bench/mip_bench"

mkdir -p "$out/files"
files=()
"$bin" generate-threads "$out/files" >/dev/null
if [ "$rule" = 1 ]; then
  for n in 12 16 20 24 30; do files+=("$out/files/knap2_$n.mps" "$out/files/market3_$n.mps"); done
else
  "$bin" generate "$out/files" >/dev/null
  sample=/usr/share/coin/Data/Sample
  for f in p0033 p0201 p0548 lseu pack1 atm_5_10_1 exmip1 tp3 tp4 tp5 scOneInt; do
    [ -f "$sample/$f.mps" ] && files+=("$sample/$f.mps")
  done
  files+=("$out"/files/{knap,cover,fcnf}_*.mps "$out/files/market_4x26.mps")
fi

export OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1
results="$out/results.csv"
echo "file,threads,run,rc,objective,nodes,seconds,load1" > "$results"
printf '%-12s %7s %5s %16s %8s %9s %7s %s\n' file threads rc objective nodes least_s load repeat
for f in "${files[@]}"; do
  name=$(basename "$f" .mps)
  [[ "$name" =~ $filter ]] || continue
  for threads in ${threads_list//,/ }; do
    load=$(cut -d' ' -f1 /proc/loadavg)
    for run in $(seq 1 "$repeats"); do
      line=$("$bin" solve "$f" "$threads" 2>/dev/null | tail -n 1 || echo "x,nan,0,0")
      IFS=, read -r rc obj nodes sec _ <<<"$line"
      echo "$name,$threads,$run,$rc,$obj,$nodes,$sec,$load" >> "$results"
    done
    awk -F, -v n="$name" -v t="$threads" -v load="$load" '$1 == n && $2 == t {
        if (!seen++) { rc = $4; obj = $5; nodes = $6; least = $7 }
        if ($4 != rc || $5 != obj || $6 != nodes) same = "NO"
        if ($7 < least) least = $7 }
      END { printf "%-12s %7s %5s %16.10g %8s %9.3f %7s %s\n", n, t, rc, obj, nodes, least, load,
            same == "" ? "yes" : same }' "$results"
  done
done
echo "results: $results"
