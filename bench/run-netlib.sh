#!/usr/bin/env bash
# Solves the Netlib LPs with Ombrix (the defaults; algorithm 1 and 3 at opttol = feastol = 1e-8)
# and with Clp (dual simplex, barrier), each solve in its own process with a time limit, checks
# every answer against the published optimum and every point against the file, and prints per
# file and in total: solved, code 0 but wrong, other codes, refused, time, time ratios to Clp.
#
#   bash bench/run-netlib.sh [--configs LIST] [--filter REGEX] [--maxtime SECONDS] [--jobs N]
#                            [--out DIR]
#
# LIST: comma-separated, of default, alg1, alg3, clp-dual, clp-barrier (default: all five).
# REGEX selects files by name (e.g. '^(afiro|sc50a|blend)$'). N solves run at once (default 1;
# more is quicker, the times then less clean). Files come from ../shared/data/netlib (or
# ../../shared from a worktree, or NETLIB_DIR), decompressed into the build folder; results go to DIR (default
# build/netlib-results): results.csv, one log per solve, and the table printed here.
set -euo pipefail
cd "$(dirname "$0")/.."

configs='default,alg1,alg3,clp-dual,clp-barrier'
filter='.'
maxtime=300
jobs=1
out='build/netlib-results'
while [ $# -gt 0 ]; do
  case "$1" in
    --configs) configs="$2"; shift 2 ;;
    --filter) filter="$2"; shift 2 ;;
    --maxtime) maxtime="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    -h|--help) sed -n '2,14p' "$0" | cut -c3-; exit 0 ;;
    *) echo "run-netlib.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
for c in ${configs//,/ }; do
  case "$c" in
    default|alg1|alg3|clp-dual|clp-barrier) ;;
    *) echo "run-netlib.sh: unknown configuration $c" >&2; exit 2 ;;
  esac
done
source_dir="${NETLIB_DIR:-}"
if [ -z "$source_dir" ]; then
  for d in ../shared/data/netlib ../../shared/data/netlib; do
    [ -d "$d" ] && { source_dir="$d"; break; }
  done
fi
[ -f "$source_dir/reference.csv" ] || { echo "run-netlib.sh: no $source_dir/reference.csv" >&2; exit 1; }

# What the build needs, then Clp's program (installed here only: the library links Clp's
# library, not its program).
bash scripts/install-deps.sh
if [[ "$configs" == *clp* ]] && ! command -v clp >/dev/null; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: coinor-clp"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends coinor-clp
fi
command -v python3 >/dev/null || { echo "run-netlib.sh: python3 is needed for the checks" >&2; exit 1; }

build=build/peer
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DOMBRIX_BENCH=ON -DOMBRIX_TESTS=OFF >/dev/null
cmake --build "$build" -j "${BENCH_JOBS:-3}" --target lp_bench
bin="$build/bench/lp_bench"

data="$build/netlib"
mkdir -p "$data" "$out/logs" "$out/points"
names=()
while IFS=, read -r name _; do
  [ "$name" = problem ] && continue
  [[ "$name" =~ $filter ]] || continue
  [ -f "$data/$name.mps" ] || gzip -dc "$source_dir/$name.mps.gz" > "$data/$name.mps"
  names+=("$name")
done < "$source_dir/reference.csv"
if [ ${#names[@]} -eq 0 ]; then
  echo "run-netlib.sh: no file matches --filter '$filter'" >&2
  exit 1
fi

# The BLAS behind Clp and Ombrix's linear solvers must not start a team on every small call.
export OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1

now() { date +%s.%N; }

# One solve; appends "file,config,code,reported objective,iterations,seconds,max violation,
# objective at the point,own seconds" to its own row file. Own seconds: the time the solver
# reports (Ombrix: lp_bench's reading and solving; Clp: the time on its "Optimal objective" line,
# its processor time since start), without the process start.
solve_one() {
  local name="$1" config="$2" f="$data/$1.mps"
  local log="$out/logs/$name.$config.log" point="$out/points/$name.$config" row="$out/rows/$name.$config"
  local code obj iters t0 t1 kind status own=nan
  rm -f "$point"
  t0=$(now)
  case "$config" in
    clp-*)
      kind=clp
      local method=-dualsimplex
      [ "$config" = clp-barrier ] && method=-barrier
      timeout $((maxtime + 30)) clp "$f" -sec "$maxtime" "$method" -saveSolution "$point" \
        >"$log" 2>&1 || true
      t1=$(now)
      # Clp's last word counts: its crossover prints intermediate "Stopped" lines.
      status=$(grep -m1 '^Optimal objective' "$log" ||
        grep -E '^(Primal infeasible|Dual infeasible|Stopped|Problem is infeasible|Problem is unbounded)' "$log" | tail -n 1 || true)
      obj=nan; iters=0
      case "$status" in
        'Optimal objective'*)
          code=0
          obj=$(sed -n 's/^Optimal objective \([-0-9.eE+]*\) - \([0-9]*\) iterations.*/\1/p' "$log" | head -n 1)
          iters=$(sed -n 's/^Optimal objective [-0-9.eE+]* - \([0-9]*\) iterations.*/\1/p' "$log" | head -n 1)
          own=$(sed -n 's/^Optimal objective .* time \([0-9.eE+]*\).*/\1/p' "$log" | head -n 1) ;;
        '') if grep -q -i 'error\|unable to open' "$log"; then code=refused; else code=failed; fi ;;
        *) code=$(echo "${status%% *}" | tr -d ' ') ;;
      esac ;;
    *)
      kind=plain
      local line
      line=$(timeout $((maxtime + 30)) "$bin" solve "$f" "$config" "$point" "$maxtime" 2>"$log" | tail -n 1 || true)
      t1=$(now)
      IFS=, read -r code obj iters own <<<"${line:-timeout,nan,0,nan}"
      [ "$code" = refused ] && obj=nan ;;
  esac
  local check="nan nan"
  [ -s "$point" ] && [ "$code" != refused ] &&
    check=$(python3 bench/lp/check_point.py "$f" "$point" "$kind" 2>>"$log" || echo "nan nan")
  local sec
  sec=$(awk -v a="$t1" -v b="$t0" 'BEGIN { printf "%.3f", a - b }')
  echo "$name,$config,$code,$obj,$iters,$sec,${check// /,},${own:-nan}" > "$row"
  rm -f "$point"
}

rm -rf "$out/rows"
mkdir -p "$out/rows"
for name in "${names[@]}"; do
  for config in ${configs//,/ }; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    solve_one "$name" "$config" &
  done
done
wait

results="$out/results.csv"
echo "file,config,code,objective,iterations,seconds,max_violation,point_objective,own_seconds" > "$results"
for name in "${names[@]}"; do
  for config in ${configs//,/ }; do cat "$out/rows/$name.$config"; done
done >> "$results"
python3 bench/lp/netlib_table.py "$source_dir/reference.csv" "$results" "$configs" | tee "$out/table.md"
echo "results: $results"
