#!/usr/bin/env bash
# Solves MIP files with Ombrix and with Cbc, each solve in its own process, one thread each side
# (and optionally more), checks the two answers against each other and prints nodes, times and
# the time ratio per file, then the totals. Per file also: the share of the gap from the plain LP
# relaxation to the optimum that Ombrix's root bound closes (after its root cut rounds), and the
# node at which Ombrix's first incumbent appeared (-1: none).
#
#   bash bench/run-mip.sh [--threads LIST] [--filter REGEX] [--maxtime SECONDS] [--out DIR]
#
# LIST is a comma-separated list of thread counts (default 1; "all" is every processor). Files:
# the MIP samples that CoinUtils ships (/usr/share/coin/Data/Sample) and the generated families
# of bench/mip/mip_bench.cpp (knapsack, set covering, fixed-charge transportation; S, M, L).
set -euo pipefail
cd "$(dirname "$0")/.."

threads_list='1'
filter='.'
maxtime=300
out='build/mip-results'
while [ $# -gt 0 ]; do
  case "$1" in
    --threads) threads_list="$2"; shift 2 ;;
    --filter) filter="$2"; shift 2 ;;
    --maxtime) maxtime="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    -h|--help) sed -n '2,12p' "$0" | cut -c3-; exit 0 ;;
    *) echo "run-mip.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
threads_list=${threads_list//all/$(nproc)}

# What the build needs, Cbc and mip_bench ($bin).
source bench/mip/setup.sh

mkdir -p "$out/files" "$out/logs"
"$bin" generate "$out/files" >/dev/null
sample=/usr/share/coin/Data/Sample
files=()
for f in p0033 p0201 p0548 lseu pack1 atm_5_10_1 exmip1 tp3 tp4 tp5 scOneInt; do
  [ -f "$sample/$f.mps" ] && files+=("$sample/$f.mps")
done
files+=("$out"/files/*.mps)
selected=()
for f in "${files[@]}"; do
  name=$(basename "$f" .mps)
  [[ "$name" =~ $filter ]] && selected+=("$f")
done
if [ ${#selected[@]} -eq 0 ]; then
  echo "run-mip.sh: no file matches --filter '$filter'" >&2
  exit 1
fi

# Wall time of a whole process, in seconds.
now() { date +%s.%N; }

results="$out/results.csv"
echo "file,threads,ombrix_rc,ombrix_obj,ombrix_nodes,ombrix_s,cbc_status,cbc_obj,cbc_nodes,cbc_s,agree,lp,ombrix_root_bound,root_gap_closed,first_incumbent_node" > "$results"
for threads in ${threads_list//,/ }; do
  # The BLAS behind Clp and Cbc must not start a team of its own on every small call.
  export OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1
  printf '\n== %s thread(s)\n%-12s %10s %16s %8s %9s %8s %8s | %16s %8s %9s | %7s %s\n' "$threads" \
    file status objective nodes time rootgap inc.node objective nodes time ratio agree
  for f in "${selected[@]}"; do
    name=$(basename "$f" .mps)
    # The plain LP relaxation, in a process of its own, outside the timed solves.
    lp=$("$bin" relax "$f" 2>/dev/null | tail -n 1 | cut -d, -f2 || true)
    olog="$out/logs/$name.t$threads.ombrix.log"
    clog="$out/logs/$name.t$threads.cbc.log"
    t0=$(now)
    oline=$(timeout $((maxtime + 60)) "$bin" solve "$f" "$threads" 2>"$olog" | tail -n 1 || true)
    t1=$(now)
    timeout $((maxtime + 60)) cbc "$f" -threads "$threads" -sec "$maxtime" -solve -quit >"$clog" 2>&1 || true
    t2=$(now)
    IFS=, read -r orc oobj onodes _ _ _ _ onode oroot <<<"${oline:-x,nan,0,0,nan,nan,-1,-1,nan}"
    cstatus=$(sed -n 's/^Result - \(.*\)$/\1/p' "$clog" | head -n 1)
    cobj=$(sed -n 's/^Objective value: *\([-0-9.eE+]*\).*/\1/p' "$clog" | head -n 1)
    cnodes=$(sed -n 's/^Enumerated nodes: *\([0-9]*\).*/\1/p' "$clog" | head -n 1)
    osec=$(awk -v a="$t1" -v b="$t0" 'BEGIN { print a - b }')
    csec=$(awk -v a="$t2" -v b="$t1" 'BEGIN { print a - b }')
    agree=$(awk -v a="$oobj" -v b="${cobj:-nan}" -v rc="$orc" 'BEGIN {
      d = a - b; if (d < 0) d = -d; s = b < 0 ? -b : b; if (s < 1) s = 1;
      print (rc == 0 && d <= 1e-6 * s) ? "yes" : "NO" }')
    ratio=$(awk -v a="$osec" -v b="$csec" 'BEGIN { printf "%.2f", a / (b > 0.001 ? b : 0.001) }')
    # Root gap closed, (root bound - LP) / (optimum - LP), in percent ("-": the LP relaxation is
    # at the optimum within 1e-6 relative); the optimum is the agreed one, else Cbc's when Cbc
    # proved it.
    opt=nan
    if [ "$agree" = yes ]; then opt=$oobj
    elif [ "$cstatus" = "Optimal solution found" ] && [ -n "$cobj" ]; then opt=$cobj; fi
    rootgap=$(awk -v lp="${lp:-nan}" -v r="${oroot:-nan}" -v o="$opt" 'BEGIN {
      if (lp "" !~ /^[-0-9]/ || r "" !~ /^[-0-9]/ || o "" !~ /^[-0-9]/) { print "nan"; exit }
      d = o - lp; s = o < 0 ? -o : o; if (s < 1) s = 1; if (d < 0) d = -d;
      if (d <= 1e-6 * s) { print "-"; exit }
      g = 100 * (r - lp) / (o - lp); if (g < 0 && g > -0.05) g = 0; printf "%.1f%%", g }')
    printf '%-12s %10s %16.8g %8s %9.3f %8s %8s | %16.8g %8s %9.3f | %7s %s\n' "$name" "$orc" \
      "$oobj" "$onodes" "$osec" "$rootgap" "${onode:--1}" "${cobj:-nan}" "${cnodes:-?}" "$csec" \
      "$ratio" "$agree"
    echo "$name,$threads,$orc,$oobj,$onodes,$osec,${cstatus// /_},${cobj:-},${cnodes:-},$csec,$agree,${lp:-},${oroot:-},${rootgap%\%},${onode:--1}" >> "$results"
  done
  awk -F, -v t="$threads" 'NR > 1 && $2 == t { o += $6; c += $10; n++; if ($11 == "yes") ok++;
      lr += log(($6 > 0.001 ? $6 : 0.001) / ($10 > 0.001 ? $10 : 0.001)) }
    END { if (n) printf "total: %d files, %d agree; Ombrix %.2f s, Cbc %.2f s, ratio of totals %.2f, geometric mean ratio %.2f\n",
          n, ok, o, c, o / c, exp(lr / n) }' "$results"
done
echo "results: $results"
