#!/usr/bin/env bash
# Where the time goes on some Netlib LPs with Ombrix's defaults: solves each file once with
# option debug 1 (the solver then times its parts and writes its timing report,
# odbg_profileIP.log) and prints, with the runs of bench/run-netlib.sh given, the time ratios to
# Clp's barrier, the slowest files and the split of their time.
#
#   bash bench/run-netlib-profile.sh [--filter REGEX] [--slowest K] [--out DIR] [RUN_DIR ...]
#
# REGEX selects the files to profile (default: the five slowest with the defaults today);
# RUN_DIR are --out folders of `bench/run-netlib.sh --configs default,clp-barrier` (default
# build/netlib-results). Reports go to DIR/FILE (default build/netlib-profile). The files must
# have been decompressed by bench/run-netlib.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

filter='^(pilot|pilot87|dfl001|fit2d|forplan|nesm)$'
slowest=6
out='build/netlib-profile'
runs=()
while [ $# -gt 0 ]; do
  case "$1" in
    --filter) filter="$2"; shift 2 ;;
    --slowest) slowest="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    -h|--help) sed -n '2,12p' "$0" | cut -c3-; exit 0 ;;
    *) runs+=("$1"); shift ;;
  esac
done
[ ${#runs[@]} -eq 0 ] && runs=(build/netlib-results)

build=build/peer
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DOMBRIX_BENCH=ON -DOMBRIX_TESTS=OFF >/dev/null
cmake --build "$build" -j "${BENCH_JOBS:-3}" --target lp_bench
bin="$(pwd)/$build/bench/lp_bench"
export OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1
for f in "$build"/netlib/*.mps; do
  name=$(basename "$f" .mps)
  [[ "$name" =~ $filter ]] || continue
  mkdir -p "$out/$name"
  echo "$name: $("$bin" profile "$(pwd)/$f" "$out/$name" 300 2>/dev/null | tail -n 1)"
done
source_dir="${NETLIB_DIR:-}"
if [ -z "$source_dir" ]; then
  for d in ../shared/data/netlib ../../shared/data/netlib; do
    [ -d "$d" ] && { source_dir="$d"; break; }
  done
fi
python3 bench/lp/netlib_speed.py --slowest "$slowest" --profiles "$out" "$source_dir/reference.csv" \
  "${runs[@]}"
