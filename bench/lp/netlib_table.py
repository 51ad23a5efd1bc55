#!/usr/bin/env python3
"""The tables of bench/run-netlib.sh: per file and in total, from its results.csv.

  netlib_table.py reference.csv results.csv CONFIGS

An answer is solved when the code is 0 (Clp: "Optimal"), the objective at the point is within
1e-6 relative (to max(1, |f|)) of the published optimum fstar or of falt, the reported objective
agrees with it to the same tolerance, and the point violates no row or bound by more than 1e-6
relative to max(1, |bound|). Time ratios are given on the process wall times and, where both
solvers report one, on their own times (without the process start). Code 0 otherwise is "wrong"; other codes (and time-outs) are
"other"; a file the solver does not read is "refused".
"""
import csv
import math
import sys

TOL = 1e-6


def close(a, b):
    return abs(a - b) <= TOL * max(1.0, abs(b))


def verdict(row, ref):
    code = row['code']
    if code == 'refused':
        return 'refused', 'refused'
    sec = float(row['seconds'])
    if code != '0':
        return 'other', '%s %.2fs' % (code, sec)
    viol, pobj, obj = (float(row[k]) for k in ('max_violation', 'point_objective', 'objective'))
    if math.isnan(pobj):
        return 'wrong', 'no point %.2fs' % sec
    targets = [ref['fstar']] + ([ref['falt']] if ref['falt'] else [])
    targets = [float(t) for t in targets]
    error = min(abs(pobj - t) / max(1.0, abs(t)) for t in targets)
    if error > TOL:
        return 'wrong', 'WRONG obj %.1e %.2fs' % (error, sec)
    if viol > TOL:
        return 'wrong', 'WRONG infeas %.1e %.2fs' % (viol, sec)
    if not math.isnan(obj) and not close(obj, pobj):
        return 'wrong', 'WRONG reported %.8g %.2fs' % (obj, sec)
    return 'solved', 'ok %.2fs' % sec


def own(row):
    return float(row.get('own_seconds') or 'nan')


def main():
    with open(sys.argv[1]) as f:
        refs = {r['problem']: r for r in csv.DictReader(f)}
    with open(sys.argv[2]) as f:
        rows = list(csv.DictReader(f))
    configs = sys.argv[3].split(',')
    table = {}

    def ratios(files, c, base, key):
        # Geometric mean of the per-file time ratios and ratio of the sums; times below 1 ms
        # count as 1 ms.
        a = [max(float(table[(p, c)][0][key]), 1e-3) for p in files]
        b = [max(float(table[(p, base)][0][key]), 1e-3) for p in files]
        geo = math.exp(sum(math.log(x / y) for x, y in zip(a, b)) / len(files))
        return geo, sum(a) / sum(b)

    for r in rows:
        table[(r['file'], r['config'])] = (r, verdict(r, refs[r['file']]))
    files = [p for p in refs if any((p, c) in table for c in configs)]

    print('| file | rows | cols | ' + ' | '.join(configs) + ' |')
    print('|---' * (3 + len(configs)) + '|')
    for p in files:
        cells = [table[(p, c)][1][1] if (p, c) in table else '' for c in configs]
        print('| %s | %s | %s | %s |' % (p, refs[p]['rows'], refs[p]['cols'], ' | '.join(cells)))

    clps = [c for c in ('clp-barrier', 'clp-dual') if c in configs]
    print()
    print('| configuration | solved | code 0 but wrong | other codes | refused | time (s) | '
          + ' | '.join('vs %s: geo. mean (sum ratio) over both solved' % c for c in clps) + ' |')
    print('|---' * (6 + len(clps)) + '|')
    for c in configs:
        got = [table[(p, c)] for p in files if (p, c) in table]
        count = {k: sum(1 for _, v in got if v[0] == k) for k in ('solved', 'wrong', 'other', 'refused')}
        total = sum(float(r['seconds']) for r, _ in got)
        others = []
        wrong = [p for p in files if (p, c) in table and table[(p, c)][1][0] == 'wrong']
        for base in clps:
            both = [p for p in files if (p, c) in table and (p, base) in table
                    and table[(p, c)][1][0] == 'solved' and table[(p, base)][1][0] == 'solved']
            if not both or base == c:
                others.append('')
                continue
            cell = '%.2f (%.2f) over %d' % (ratios(both, c, base, 'seconds') + (len(both),))
            if all(not math.isnan(own(table[(p, k)][0])) for p in both for k in (c, base)):
                cell += '; own times %.2f (%.2f)' % ratios(both, c, base, 'own_seconds')
            others.append(cell)
        print('| %s | %d | %d | %d | %d | %.1f | %s |' % (
            c, count['solved'], count['wrong'], count['other'], count['refused'], total,
            ' | '.join(others)))
    print()
    for c in configs:
        bad = ['%s (%s)' % (p, table[(p, c)][1][1]) for p in files
               if (p, c) in table and table[(p, c)][1][0] in ('wrong', 'other', 'refused')]
        if bad:
            print('%s, not solved: %s' % (c, ', '.join(bad)))


if __name__ == '__main__':
    main()
