# Reads what bench/peak_blocks.c wrote and prints the live blocks at the peak, grouped by the
# first DEPTH (default 3) call sites outside the allocation helpers: held and resident MB.
#   python3 bench/peak_blocks.py peak_blocks.out [DEPTH]
import sys, subprocess, collections, re
lines = open(sys.argv[1]).read().split('\n')
print(lines[0])
blks = []
addrs = collections.defaultdict(set)
for l in lines[1:]:
    if not l.startswith('BLK'): continue
    t = l.split(); sz, res = int(t[1]), int(t[2]); fr = t[3:]
    blks.append((sz, res, fr))
    for x in fr:
        if '+' in x:
            lib, off = x.rsplit('+', 1); addrs[lib].add(off)
names = {}
for lib, offs in addrs.items():
    offs = sorted(offs)
    out = subprocess.run(['addr2line', '-f', '-C', '-e', lib] + ['0x' + o for o in offs], capture_output=True, text=True).stdout.split('\n')
    for i, o in enumerate(offs):
        n = out[2 * i] if 2 * i < len(out) else '?'
        n = n.replace('(anonymous namespace)::', ''); n = re.sub(r'\(.*$', '', n)
        names[lib + '+' + o] = n
skip = ('resizeArray', 'resizeBlock', 'allocTyped', 'allocDoubleArray', 'allocIntArray', 'allocLongArray', 'allocMemory', 'systemAllocate', 'need', 'std::', '__gnu', 'operator new', '??', 'malloc', 'calloc', 'realloc', 'void std')
agg = collections.defaultdict(lambda: [0, 0, 0])
for sz, res, fr in blks:
    ns = [names.get(x, '?') for x in fr]
    ns = [n for n in ns if not any(n.startswith(s) for s in skip)]
    key = ' < '.join(ns[:int(sys.argv[2]) if len(sys.argv) > 2 else 3])
    a = agg[key]; a[0] += sz; a[1] += res; a[2] += 1
ts = tr = 0
for k, (s, r, c) in sorted(agg.items(), key=lambda kv: -kv[1][1]):
    ts += s; tr += r
    print('%8.2f MB held %8.2f MB resident %3d blocks  %s' % (s / 1e6, r / 1e6, c, k))
print('total %.1f MB held, %.1f MB resident' % (ts / 1e6, tr / 1e6))
