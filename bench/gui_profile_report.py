#!/usr/bin/env python3
# Where the GUI thread spent the openings sampled by window_open_bench:
#   bench/gui_profile_report.py EXE SAMPLES [LABEL]
# EXE is the benchmark's program (its symbols name the addresses), SAMPLES
# the file it wrote, LABEL keeps the samples of the figures whose name holds
# it. Prints the share of samples inside each function of the program
# (inclusive), the innermost program function with the module the thread
# was in, and the native libraries of samples outside every module (from
# SAMPLES.maps, a copy of the process's /proc/PID/maps, when present).
import bisect
import collections
import os
import subprocess
import sys

exe, path = sys.argv[1], sys.argv[2]
label = sys.argv[3] if len(sys.argv) > 3 else None
samples = []
for line in open(path):
    lab, mod, rest = line.rstrip('\n').split('|')
    if label and label not in lab:
        continue
    samples.append((lab, mod, rest.split()))

symbols = []
nm = subprocess.run(['x86_64-w64-mingw32-nm', '-C', '--defined-only', exe], capture_output=True, text=True).stdout
for l in nm.split('\n'):
    parts = l.split(' ', 2)
    if len(parts) == 3 and parts[1] in 'tTwW':
        symbols.append((int(parts[0], 16), parts[2]))
symbols.sort()
starts = [a for a, _ in symbols]
head = subprocess.run(['x86_64-w64-mingw32-objdump', '-p', exe], capture_output=True, text=True).stdout
base = next(int(l.split()[1], 16) for l in head.split('\n') if l.startswith('ImageBase'))
names = {}


def name(offset):
    if offset not in names:
        i = bisect.bisect_right(starts, int(offset, 16) + base) - 1
        names[offset] = symbols[i][1][:120] if i >= 0 else offset
    return names[offset]


n = len(samples) or 1
inclusive, innermost, modules = collections.Counter(), collections.Counter(), collections.Counter()
for _, mod, frames in samples:
    modules[mod] += 1
    if mod == '?':
        continue
    for f in {name(a) for a in frames}:
        inclusive[f] += 1
    if frames:
        innermost[(name(frames[0]), mod)] += 1
print('samples', len(samples))
print('innermost modules:', ', '.join(f'{m} {100 * c / n:.0f}%' for m, c in modules.most_common(8)))
print('--- inside (inclusive)')
for f, c in inclusive.most_common(40):
    print(f'{100 * c / n:5.1f}% {f}')
print('--- innermost program function [module]')
for (f, mod), c in innermost.most_common(25):
    print(f'{100 * c / n:5.1f}% {f} [{mod}]')
maps = path + '.maps'
if os.path.exists(maps):
    ranges = []
    for l in open(maps):
        f = l.split()
        a, b = (int(x, 16) for x in f[0].split('-'))
        ranges.append((a, b, os.path.basename(f[5]) if len(f) > 5 else '[anon]'))
    native = collections.Counter()
    for _, mod, frames in samples:
        if mod == '?' and frames:
            v = int(frames[0], 16)
            native[next((lib for a, b, lib in ranges if a <= v < b), 'unknown')] += 1
    print('--- native libraries (samples outside every module)')
    for lib, c in native.most_common(10):
        print(f'{100 * c / n:5.1f}% {lib}')
