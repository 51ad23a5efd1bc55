#!/usr/bin/env bash
# Solves the MIPLIB 3 files with Ombrix and with Cbc, one thread each and a wall-clock limit per
# file, and checks every answer against the published optimum: per file the status, objective,
# final bound and gap, when the first incumbent came and the time; then the totals (solved, wrong,
# refused) and the time ratio on the files that both solve.
#
#   bash bench/run-miplib.sh [--maxtime SECONDS] [--filter REGEX] [--data DIR] [--out OUT] [--jobs N]
#                            [--tabulate]
#
# SECONDS is the limit per file and side (default 120). N solves run at once (default 1), each its
# own process with one thread, Ombrix's and Cbc's alike. --tabulate solves nothing and scores the
# solves already in OUT/rows and OUT/logs again (OUT default build/miplib-results). DIR holds NAME.mps.gz and reference.csv
# (default ../shared/data/miplib3 next to the checkout). A file counts as solved when the solve
# says optimal (Ombrix code 0, Cbc "Optimal solution found") and its objective lies within the
# solver's own relative gap of the published one (Ombrix's default mip_opt_gap_rel 1e-4, Cbc's
# 0), beyond a tolerance of 1e-6 relative or one unit of the last digit shown; wrong when it
# says optimal outside that, when its final bound or an incumbent lies beyond the optimum, or
# when it says infeasible or unbounded (Ombrix codes -200 to -205 and -300).
set -euo pipefail
cd "$(dirname "$0")/.."

maxtime=120
jobs=1
tabulate=0
filter='.'
data="$(cd .. && pwd)/shared/data/miplib3"
[ -d "$data" ] || data=/work/shared/data/miplib3
out='build/miplib-results'
while [ $# -gt 0 ]; do
  case "$1" in
    --maxtime) maxtime="$2"; shift 2 ;;
    --filter) filter="$2"; shift 2 ;;
    --data) data="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --tabulate) tabulate=1; shift ;;
    -h|--help) sed -n '2,19p' "$0" | cut -c3-; exit 0 ;;
    *) echo "run-miplib.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done

# What the build needs, Cbc and mip_bench ($bin).
[ "$tabulate" = 1 ] || source bench/mip/setup.sh

mkdir -p "$out/files" "$out/logs"
export OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1
now() { date +%s.%N; }

echo "load before: $(uptime)"
echo "jobs: $jobs"
names=()
optima=()
while IFS=, read -r name optimum _; do
  [[ "$name" =~ $filter ]] || continue
  names+=("$name")
  optima+=("$optimum")
  mps="$out/files/$name.mps"
  [ -f "$mps" ] || gunzip -c "$data/$name.mps.gz" >"$mps"
done < <(tail -n +2 "$data/reference.csv")

# One side of one file; its line goes to $out/rows/NAME.SIDE: the solver's own output line (Ombrix)
# or nothing (Cbc, read from its log), then the wall-clock seconds of the process.
solve_side() {  # name side
  local name="$1" side="$2" mps="$out/files/$1.mps" t0 t1 line=""
  t0=$(now)
  if [ "$side" = ombrix ]; then
    line=$(timeout $((maxtime + 60)) "$bin" solve "$mps" 1 "$maxtime" 2>"$out/logs/$name.ombrix.log" |
      tail -n 1 || true)
  else
    timeout $((maxtime + 60)) cbc "$mps" -timeMode elapsed -threads 1 -sec "$maxtime" -solve -quit \
      >"$out/logs/$name.cbc.log" 2>&1 || true
  fi
  t1=$(now)
  printf '%s\n%s\n' "$line" "$(awk -v a="$t1" -v b="$t0" 'BEGIN { print a - b }')" >"$out/rows/$name.$side"
}

if [ "$tabulate" = 0 ]; then
  rm -rf "$out/rows"
  mkdir -p "$out/rows"
  for name in "${names[@]}"; do
    for side in ombrix cbc; do
      while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
      solve_side "$name" "$side" &
    done
  done
  wait
  echo "load after the solves: $(uptime)"
fi

results="$out/results.csv"
echo "file,optimum,ombrix_rc,ombrix_obj,ombrix_bound,ombrix_gap,ombrix_first_s,ombrix_first_node,ombrix_s,ombrix_verdict,cbc_status,cbc_obj,cbc_first_s,cbc_s,cbc_verdict" >"$results"
printf '%-10s %14s | %5s %14s %9s %8s %8s %8s %-7s | %14s %8s %8s %-7s | %6s\n' file optimum rc \
  objective gap first_s node time verdict objective first_s time verdict ratio
for i in "${!names[@]}"; do
  name="${names[$i]}"
  optimum="${optima[$i]}"
  olog="$out/logs/$name.ombrix.log"
  clog="$out/logs/$name.cbc.log"
  oline=$(sed -n 1p "$out/rows/$name.ombrix")
  osec=$(sed -n 2p "$out/rows/$name.ombrix")
  csec=$(sed -n 2p "$out/rows/$name.cbc")
  if grep -q "^cannot read" "$olog"; then oline="refused,nan,0,0,nan,nan,-1,-1"; fi
  IFS=, read -r orc oobj onodes _ obound ogap ofirst onode _ <<<"${oline:-failed,nan,0,0,nan,nan,-1,-1}"
  cstatus=$(sed -n 's/^Result - \(.*\)$/\1/p' "$clog" | head -n 1)
  cobj=$(sed -n 's/^Objective value: *\([-0-9.eE+]*\).*/\1/p' "$clog" | head -n 1)
  cfirst=$(grep -m1 -o 'Integer solution of .*(\([0-9.]*\) seconds)' "$clog" |
    sed -n 's/.*(\([0-9.]*\) seconds)/\1/p' || true)
  # The verdict of one side: solved, wrong, refused, or open (a limit, with or without a point).
  verdict() {  # code optimal(0/1) objective bound relative-gap
    awk -v rc="$1" -v opt="$2" -v obj="$3" -v bnd="$4" -v ref="$optimum" -v gap="$5" 'BEGIN {
      if (rc == "refused") { print "refused"; exit }
      # every file has an optimum: a claim of infeasibility or unboundedness is wrong
      if (rc ~ /^-(20[0-5]|300)$/ || rc ~ /infeasible|unbounded/) { print "WRONG"; exit }
      # the tolerance: 1e-6 relative, or one unit of the last digit of the published value
      digits = ref; sub(/^[-0-9]*\.?/, "", digits); unit = 10 ^ (-length(digits));
      if (ref !~ /\./) unit = 1;
      tol = 1e-6 * (ref < 0 ? -ref : ref); if (tol < 1e-6) tol = 1e-6; if (tol < unit) tol = unit;
      if (obj != "nan" && obj + tol < ref) { print "WRONG"; exit }
      if (bnd != "nan" && bnd > ref + tol) { print "WRONG"; exit }
      scale = obj < 0 ? -obj : obj; if (scale < 1) scale = 1;
      if (opt == 1) { print (obj - ref <= tol + gap * scale) ? "solved" : "WRONG"; exit }
      print "open" }'
  }
  ooptimal=0
  [ "$orc" = "0" ] && ooptimal=1
  ohas="$oobj"
  [ "$ofirst" = "-1.0000" ] && ohas=nan
  overdict=$(verdict "$orc" "$ooptimal" "$ohas" "$obound" 1e-4)
  coptimal=0
  [[ "$cstatus" == Optimal* ]] && coptimal=1
  cverdict=$(verdict "${cstatus:-failed}" "$coptimal" "${cobj:-nan}" nan 0)
  ratio=-
  if [ "$overdict" = solved ] && [ "$cverdict" = solved ]; then
    ratio=$(awk -v a="$osec" -v b="$csec" 'BEGIN { printf "%.2f", a / (b > 0.001 ? b : 0.001) }')
  fi
  printf '%-10s %14s | %5s %14.8g %9s %8s %8s %8.2f %-7s | %14s %8s %8.2f %-7s | %6s\n' "$name" \
    "$optimum" "$orc" "$oobj" "$ogap" "$ofirst" "$onode" "$osec" "$overdict" "${cobj:-nan}" \
    "${cfirst:--}" "$csec" "$cverdict" "$ratio"
  echo "$name,$optimum,$orc,$oobj,$obound,$ogap,$ofirst,$onode,$osec,$overdict,${cstatus// /_},${cobj:-},${cfirst:-},$csec,$cverdict" >>"$results"
done
awk -F, 'NR > 1 { n++; if ($10 == "solved") os++; if ($10 == "WRONG") ow++; if ($10 == "refused") orf++;
    if ($7 != "-1.0000" && $7 != "") oi++; if ($15 == "solved") cs++; if ($15 == "WRONG") cw++;
    if ($13 != "") ci++;
    if ($10 == "solved" && $15 == "solved") { b++; o += $9; c += $14;
      lr += log(($9 > 0.001 ? $9 : 0.001) / ($14 > 0.001 ? $14 : 0.001)) } }
  END { printf "files %d; Ombrix: %d solved, %d wrong, %d refused, %d with an incumbent; Cbc: %d solved, %d wrong, %d with an incumbent\n",
          n, os, ow, orf, oi, cs, cw, ci;
        if (b) printf "both solve %d: Ombrix %.1f s, Cbc %.1f s, ratio of sums %.2f, geometric mean ratio %.2f\n",
          b, o, c, o / c, exp(lr / b) }' "$results"
echo "load after: $(uptime)"
echo "results: $results"
