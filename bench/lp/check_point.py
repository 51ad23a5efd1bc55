#!/usr/bin/env python3
"""Checks a point against an LP in MPS form, read here on its own (not by the library's reader).

  check_point.py FILE.mps POINT {plain|clp}

POINT is one value per line in column order (plain), or what Clp's saveSolution writes (clp).
Prints
"max_violation objective": the largest violation of a row or a bound, each relative to
max(1, |bound|), and c'x plus the objective constant at the point.

Fields are taken by the fixed columns when every data line fits them (names may then hold
blanks and set names may be blank), else by white space.
"""
import math
import struct
import sys

FIXED = [(1, 3), (4, 12), (14, 22), (24, 36), (39, 47), (49, 61)]  # 0-based [start, end)


def fixed_fields(line):
    inside = set()
    for a, b in FIXED:
        inside.update(range(a, b))
    if '\t' in line or any(ch != ' ' and k not in inside for k, ch in enumerate(line)):
        return None
    fields = [line[a:b].strip() for a, b in FIXED]
    while fields and fields[-1] == '':
        fields.pop()
    if fields and fields[0] == '':
        fields = fields[1:]
    return fields


def read_sections(path):
    """(section, lines) in file order, data lines only, up to ENDATA."""
    sections, current = [], None
    with open(path, 'rb') as f:
        text = f.read().decode('latin-1')
    for raw in text.replace('\r\n', '\n').replace('\r', '\n').split('\n'):
        if raw == '' or raw[0] in '*#':
            continue
        if raw[0] in ' \t':
            if current is not None:
                current[1].append(raw.rstrip())
            continue
        key = raw.split()[0]
        if key in ('ENDATA', 'END'):
            break
        current = (key, [])
        sections.append(current)
    return sections


def read_model(path):
    sections = read_sections(path)
    data = [line for _, lines in sections for line in lines]
    fixed = all(fixed_fields(line) is not None for line in data)
    split = fixed_fields if fixed else (lambda line: line.split())
    rows, obj, cols, col_index = {}, None, [], {}
    rhs, ranges = {}, {}
    constant = 0.0
    prev = None
    for key, lines in sections:
        for line in lines:
            f = split(line)
            if key == 'ROWS':
                if f[0].upper() == 'N' and obj is None:
                    obj = f[1]
                else:
                    rows[f[1]] = f[0].upper()
            elif key == 'COLUMNS':
                if len(f) > 1 and f[1] == "'MARKER'":
                    continue
                if f[0] != prev:
                    cols.append({'name': f[0], 'terms': [], 'cost': 0.0, 'lo': 0.0,
                                 'up': math.inf})
                    col_index[f[0]] = len(cols) - 1
                    prev = f[0]
                for k in range(1, len(f) - 1, 2):
                    if f[k] == obj:
                        cols[-1]['cost'] += float(f[k + 1])
                    else:
                        cols[-1]['terms'].append((f[k], float(f[k + 1])))
            elif key in ('RHS', 'RANGES'):
                for k in range(1, len(f) - 1, 2):
                    if key == 'RHS' and f[k] == obj:
                        constant = -float(f[k + 1])
                    else:
                        (rhs if key == 'RHS' else ranges)[f[k]] = float(f[k + 1])
            elif key == 'BOUNDS':
                c = cols[col_index[f[2]]]
                t, v = f[0][:2].upper(), float(f[3]) if len(f) > 3 else 0.0
                if t == 'UP':
                    c['up'] = v
                elif t == 'LO':
                    c['lo'] = v
                elif t == 'FX':
                    c['lo'] = c['up'] = v
                elif t == 'FR':
                    c['lo'], c['up'] = -math.inf, math.inf
                elif t == 'MI':
                    c['lo'] = -math.inf
                elif t == 'PL':
                    c['up'] = math.inf
                elif t == 'BV':
                    c['lo'], c['up'] = 0.0, 1.0
                elif t == 'LI':
                    c['lo'] = v
                elif t == 'UI':
                    c['up'] = v
    bounds = {}
    for name, t in rows.items():
        r, rg = rhs.get(name, 0.0), ranges.get(name)
        if t == 'N':
            lo, up = -math.inf, math.inf
        elif t == 'L':
            lo, up = (-math.inf if rg is None else r - abs(rg)), r
        elif t == 'G':
            lo, up = r, (math.inf if rg is None else r + abs(rg))
        else:
            lo = up = r
            if rg is not None:
                lo, up = (r, r + rg) if rg > 0 else (r + rg, r)
        bounds[name] = (lo, up)
    return cols, bounds, constant


def read_point(path, kind, n):
    if kind == 'plain':
        with open(path) as f:
            x = [float(line) for line in f if line.strip()]
        return x + [0.0] * (n - len(x))
    # Clp's saveSolution file: rows and columns (two ints), the objective, then row activities,
    # row duals, column values and reduced costs, all in full precision.
    with open(path, 'rb') as f:
        data = f.read()
    m, cols = struct.unpack('<2i', data[:8])
    start = 16 + 16 * m
    return list(struct.unpack('<%dd' % cols, data[start:start + 8 * cols])) + [0.0] * (n - cols)


def main():
    cols, bounds, constant = read_model(sys.argv[1])
    x = read_point(sys.argv[2], sys.argv[3], len(cols))
    activity = dict.fromkeys(bounds, 0.0)
    worst = 0.0
    objective = constant
    for c, v in zip(cols, x):
        objective += c['cost'] * v
        for row, a in c['terms']:
            if row in activity:
                activity[row] += a * v
        worst = max(worst, (c['lo'] - v) / max(1.0, abs(c['lo'])) if c['lo'] > -math.inf else 0,
                    (v - c['up']) / max(1.0, abs(c['up'])) if c['up'] < math.inf else 0)
    for row, (lo, up) in bounds.items():
        a = activity[row]
        if lo > -math.inf:
            worst = max(worst, (lo - a) / max(1.0, abs(lo)))
        if up < math.inf:
            worst = max(worst, (a - up) / max(1.0, abs(up)))
    print('%.3e %.12g' % (worst, objective))


if __name__ == '__main__':
    main()
