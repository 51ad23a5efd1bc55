#!/usr/bin/env bash
# Solves the problem collection of bench/problems with Ombrix and with Ipopt, each solve in its
# own process under a time limit, then prints the table, the summary and Ombrix's profile report
# for the largest size of each scalable family, and writes a CSV table and an SVG performance
# profile.
#
#   bash bench/run.sh [--filter REGEX] [--sizes S,M,L,X,Y,Z] [--solver ombrix|ipopt|both]
#                     [--maxtime SECONDS] [--maxit N] [--tol T] [--out DIR]
#                     [--ombrix-opt NAME=VALUE]... [--ipopt-opt NAME=VALUE]...
set -euo pipefail
cd "$(dirname "$0")/.."

filter='.'
sizes='S,M,L'
solver='both'
maxtime=600
maxit=3000
tol=1e-6
out='build/peer-results'
ombrix_opts=()
ipopt_opts=()
while [ $# -gt 0 ]; do
  case "$1" in
    --filter) filter="$2"; shift 2 ;;
    --sizes) sizes="$2"; shift 2 ;;
    --solver) solver="$2"; shift 2 ;;
    --maxtime) maxtime="$2"; shift 2 ;;
    --maxit) maxit="$2"; shift 2 ;;
    --tol) tol="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --ombrix-opt) ombrix_opts+=(--opt "$2"); shift 2 ;;
    --ipopt-opt) ipopt_opts+=(--opt "$2"); shift 2 ;;
    -h|--help) sed -n '2,9p' "$0" | cut -c3-; exit 0 ;;
    *) echo "run.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
case "$solver" in
  ombrix) solvers=(ombrix) ;;
  ipopt) solvers=(ipopt) ;;
  both) solvers=(ombrix ipopt) ;;
  *) echo "run.sh: --solver is ombrix, ipopt or both" >&2; exit 2 ;;
esac
if ! [[ "$sizes" =~ ^[SMLXYZ](,[SMLXYZ])*$ ]]; then
  echo "run.sh: --sizes is a comma-separated list of S, M, L, X, Y and Z" >&2
  exit 2
fi

# What the build needs, then Ipopt (installed here only: it is no dependency of the library).
bash scripts/install-deps.sh
if [ "$solver" != ombrix ] &&
   ! dpkg-query -W -f='${Status}' coinor-libipopt-dev 2>/dev/null | grep -q "install ok installed"; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: coinor-libipopt-dev"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends coinor-libipopt-dev
fi

build=build/peer
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DOMBRIX_BENCH=ON -DOMBRIX_TESTS=OFF >/dev/null
cmake --build "$build" -j "${BENCH_JOBS:-3}" --target peer_bench
bin="$build/bench/peer_bench"
if [ "$solver" != ombrix ] && ! "$bin" has-ipopt; then
  echo "run.sh: peer_bench was built without Ipopt" >&2
  exit 1
fi

# One thread for both solvers and their BLAS: the comparison is of the algorithms.
export OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1

echo "== Derivative check (central differences)"
"$bin" check --filter "$filter"

mkdir -p "$out/logs"
results="$out/results.csv"
"$bin" header > "$results"
mapfile -t problems < <("$bin" list --sizes "$sizes" | awk -F, -v re="$filter" '$1 ~ re')
if [ ${#problems[@]} -eq 0 ]; then
  echo "run.sh: no problem matches --filter '$filter'" >&2
  exit 1
fi
total=$(( ${#problems[@]} * ${#solvers[@]} ))
limit=$(awk -v t="$maxtime" 'BEGIN { printf "%d", t + 60 }')  # the solver's own limit, then this

echo "== Solving: ${#problems[@]} problems, solvers ${solvers[*]}, limit ${maxtime} s, ${maxit} iterations, tolerance ${tol}"
k=0
for line in "${problems[@]}"; do
  IFS=, read -r name family size n m known <<< "$line"
  for s in "${solvers[@]}"; do
    k=$((k + 1))
    log="$out/logs/$name.$s.log"
    opts=()
    [ "$s" = ombrix ] && opts=("${ombrix_opts[@]}")
    [ "$s" = ipopt ] && opts=("${ipopt_opts[@]}")
    start=$(date +%s.%N)
    set +e
    timeout -k 10 "$limit" "$bin" solve --solver "$s" --problem "$name" --tol "$tol" \
      --maxit "$maxit" --maxtime "$maxtime" "${opts[@]}" > "$log" 2>&1
    rc=$?
    set -e
    seconds=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.3f", b - a }')
    row=$(grep '^RESULT,' "$log" | tail -n 1 | cut -d, -f2- || true)
    if [ -z "$row" ]; then
      # No result line: the process hung, crashed or refused the problem.
      if [ $rc -eq 124 ] || [ $rc -eq 137 ]; then status=timeout
      elif [ $rc -gt 128 ]; then status="signal$((rc - 128))"
      else status="exit$rc"
      fi
      row="$name,$family,$size,$n,$m,$s,$status,$rc,0,,$known,,,-1,0,0,0,$seconds,"
    fi
    echo "$row" >> "$results"
    IFS=, read -r _ _ _ _ _ _ status _ _ obj _ relerr _ iters _ _ _ secs peak <<< "$row"
    fmt() { if [ -n "$2" ]; then LC_NUMERIC=C printf "$1" "$2"; else printf -- -; fi; }
    printf '[%3d/%d] %-18s %-6s %-18s f=%-15s relerr=%-8s iters=%-5s %9ss %7s MB\n' "$k" \
      "$total" "$name" "$s" "$status" "$(fmt %.8g "$obj")" "$(fmt %.1e "$relerr")" "$iters" \
      "$(fmt %.3f "$secs")" "$(fmt %.0f "$peak")"
  done
done

if [[ " ${solvers[*]} " == *" ombrix "* ]]; then
  echo
  echo "== Ombrix profile report, largest size of each scalable family"
  declare -A largest=()
  rank() { case "$1" in Z) echo 6 ;; Y) echo 5 ;; X) echo 4 ;; L) echo 3 ;; M) echo 2 ;; *) echo 1 ;; esac; }
  for line in "${problems[@]}"; do
    IFS=, read -r name family size _ <<< "$line"
    [ -z "$size" ] && continue
    cur="${largest[$family]:-}"
    if [ -z "$cur" ] || [ "$(rank "$size")" -gt "$(rank "${cur##*_}")" ]; then
      largest[$family]="$name"
    fi
  done
  for family in $(printf '%s\n' "${!largest[@]}" | sort); do
    name="${largest[$family]}"
    dir="$out/profile/$name"
    rm -rf "$dir"
    mkdir -p "$dir"
    echo "-- $name"
    set +e
    timeout -k 10 "$limit" "$bin" solve --solver ombrix --problem "$name" --tol "$tol" \
      --maxit "$maxit" --maxtime "$maxtime" --profile "$dir" "${ombrix_opts[@]}" \
      > "$dir/solve.log" 2>&1
    rc=$?
    set -e
    if grep -q '^PROFILE' "$dir/solve.log"; then
      sed -n 's/^  //p' "$dir/solve.log" | sed -n '/^Timing information/,/^Counters/p' | sed '$d'
      grep '^PROFILE' "$dir/solve.log"
    else
      echo "no profile (exit code $rc; see $dir/solve.log)"
    fi
  done
fi

echo
echo "== Results"
"$bin" report "$results" "$out/table.csv" "$out/profile.svg"
echo "Per-solve logs: $out/logs"
