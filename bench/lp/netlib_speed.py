#!/usr/bin/env python3
"""Where the time goes on the Netlib LPs: Ombrix's defaults against Clp's barrier over runs of
bench/run-netlib.sh (--configs default,clp-barrier), and the timing reports of `lp_bench profile`.

  netlib_speed.py [--slowest K] [--profiles DIR] REFERENCE_CSV RUN_DIR [RUN_DIR ...]

For every run: the time ratios (geometric mean and ratio of the sums; times below 1 ms count as 1
ms) on the process wall times and on the solvers' own times, over all files and over the files
both solve (as netlib_table.py judges them). Then the K slowest files with the defaults (by the
median over the runs): code, iterations, seconds (range over the runs), seconds per iteration,
and Clp's barrier iterations (its barrier's own count from the log, iterations 0..k counting k +
1, crossover not counted) and seconds. With --profiles DIR (DIR/FILE/odbg_profileIP.log, written
by `lp_bench profile FILE DIR/FILE MAXTIME`): per profiled file the split of the timed solve into forming
the KKT system, its analysis, factorizations, backsolves, the CG (tangential) steps and the rest.
"""
import csv
import math
import os
import re
import statistics
import sys

from netlib_table import verdict


def load(run):
    with open(os.path.join(run, 'results.csv')) as f:
        rows = {(r['file'], r['config']): r for r in csv.DictReader(f)}
    clp_iters = {}
    for (name, config) in rows:
        if config != 'clp-barrier':
            continue
        last = None
        try:
            with open(os.path.join(run, 'logs', '%s.clp-barrier.log' % name)) as f:
                for line in f:
                    m = re.match(r'^(\d+) Primal ', line)
                    if m:
                        last = int(m.group(1))
        except OSError:
            pass
        clp_iters[name] = last
    return rows, clp_iters


def num(x):
    try:
        return float(x)
    except (TypeError, ValueError):
        return math.nan


def ratios(pairs):
    pairs = [(max(a, 1e-3), max(b, 1e-3)) for a, b in pairs if not (math.isnan(a) or math.isnan(b))]
    if not pairs:
        return math.nan, math.nan, 0
    geo = math.exp(sum(math.log(a / b) for a, b in pairs) / len(pairs))
    return geo, sum(a for a, _ in pairs) / sum(b for _, b in pairs), len(pairs)


def profile(path):
    text = open(path).read()

    def grab(label):
        m = re.search(re.escape(label) + r'[ .]*([0-9.]+)(?: */ *([0-9]+))?', text)
        return (float(m.group(1)), int(m.group(2) or 0)) if m else (0.0, 0)

    total = grab('Total solution time (real)')[0]
    form, nform = grab('KKT Form time/count')
    analyze, _ = grab('KKT Analyze time/count')
    factor, nfactor = grab('KKT Factorization time/count')
    solve, nsolve = grab('KKT Backsolve time/count')
    cg = grab('Time solving Tangential subproblem')[0]
    iters = grab('# Major Iterations (barrier)')[0]
    return total, form, analyze, factor, nfactor, solve, nsolve, cg, iters


def main():
    args = sys.argv[1:]
    slowest, profiles = 5, None
    while args and args[0].startswith('--'):
        if args[0] == '--slowest':
            slowest = int(args[1])
        elif args[0] == '--profiles':
            profiles = args[1]
        args = args[2:]
    with open(args[0]) as f:
        refs = {r['problem']: r for r in csv.DictReader(f)}
    args = args[1:]
    runs = [load(r) for r in args]

    def solved(rows, f, c):
        return verdict(rows[(f, c)], refs[f])[0] == 'solved'

    print('| run | all files: wall geo. mean (sum ratio) | own times | files both solve: wall | own |')
    print('|---|---|---|---|---|')
    for run, (rows, _) in zip(args, runs):
        files = sorted({f for f, c in rows if c == 'default' and (f, 'clp-barrier') in rows})
        cells = []
        for subset in (files, [f for f in files if solved(rows, f, 'default')
                               and solved(rows, f, 'clp-barrier')]):
            for key in ('seconds', 'own_seconds'):
                g, s, n = ratios([(num(rows[(f, 'default')].get(key)),
                                   num(rows[(f, 'clp-barrier')].get(key))) for f in subset])
                cells.append('%.2f (%.2f), %d files' % (g, s, n))
        print('| %s | %s |' % (os.path.basename(run.rstrip('/')), ' | '.join(cells)))

    rows0, clp0 = runs[0]
    both = [f for f in sorted({f for f, c in rows0 if c == 'default'})
            if (f, 'clp-barrier') in rows0 and solved(rows0, f, 'default')
            and solved(rows0, f, 'clp-barrier') and clp0.get(f)]
    if both:
        its = [(int(rows0[(f, 'default')]['iterations']), clp0[f] + 1) for f in both]
        total = [(a, max(int(rows0[(f, 'clp-barrier')]['iterations']), 1)) for f, (a, _) in zip(both, its)]
        geo = lambda pairs: math.exp(sum(math.log(a / b) for a, b in pairs) / len(pairs))
        print()
        print('Iterations over the %d files both solve (first run): Ombrix / Clp barrier %.2f '
              '(geometric mean), / Clp\'s reported count (crossover included) %.2f; per iteration '
              'of its own time %.2f.' % (len(both), geo(its), geo(total), geo(
                  [(max(num(rows0[(f, 'default')]['own_seconds']), 1e-3) / a,
                    max(num(rows0[(f, 'clp-barrier')]['own_seconds']), 1e-3) / b)
                   for f, (a, b) in zip(both, its)])))

    files = sorted({f for f, c in rows0 if c == 'default'})
    median = {f: statistics.median(num(r[(f, 'default')]['seconds']) for r, _ in runs) for f in files}
    top = sorted(files, key=lambda f: -median[f])[:slowest]

    def span(values, fmt):
        lo, hi = min(values), max(values)
        return fmt % lo if fmt % lo == fmt % hi else (fmt % lo) + '-' + (fmt % hi)

    print()
    print('| file | code | iterations | seconds | ms per iteration | Clp barrier iterations '
          '| Clp barrier seconds |')
    print('|---|---|---|---|---|---|---|')
    for f in top:
        ours = [r[(f, 'default')] for r, _ in runs]
        clp = [r[(f, 'clp-barrier')] for r, _ in runs if (f, 'clp-barrier') in r]
        its = [int(o['iterations']) for o in ours]
        secs = [num(o['seconds']) for o in ours]
        per = [1000 * s / max(i, 1) for s, i in zip(secs, its)]
        citers = {c.get(f) for _, c in runs} - {None}
        print('| %s | %s | %s | %s | %s | %s | %s |' % (
            f, '/'.join(sorted({o['code'] for o in ours})), span(its, '%d'), span(secs, '%.2f'),
            span(per, '%.1f'), '/'.join(str(c + 1) for c in sorted(citers)) or '-',
            span([num(c['seconds']) for c in clp], '%.2f') if clp else '-'))

    if profiles:
        print()
        print('| file | iterations | timed solve (s) | KKT form | KKT analysis | factorizations '
              '(count) | backsolves (count) | CG steps | rest |')
        print('|---|---|---|---|---|---|---|---|---|')
        for f in sorted(files, key=lambda f: -median[f]):
            path = os.path.join(profiles, f, 'odbg_profileIP.log')
            if not os.path.exists(path):
                continue
            total, form, analyze, factor, nfactor, solve, nsolve, cg, iters = profile(path)
            # The CG steps' time holds the backsolves they make; where the CG steps take most
            # of the backsolves' time, those count in the CG column only.
            inner = min(solve, cg)
            rest = total - form - analyze - factor - solve - (cg - inner)
            print('| %s | %d | %.2f | %.2f | %.2f | %.2f (%d) | %.2f (%d) | %.2f | %.2f |' % (
                f, iters, total, form, analyze, factor, nfactor, solve, nsolve, cg - inner, rest))


if __name__ == '__main__':
    main()
