#!/usr/bin/env python3
"""Writes the realistic station fixture KZ07.txt (4 sets x 6 targets, closing
on the start direction, two distance readings per face) and the values
expected from it, KZ07_expected.csv, worked out here from the readings as
written (texts parsed digit by digit, no shared code with the program).

Run from this folder: python3 realistic_station.py
"""
import math
import random

RHO = 648000 / math.pi
R_EARTH = 6371000.0

# ---------------------------------------------------------------- d.ms texts

def dms_text_to_sec(text):
    """'123.45301' -> arc seconds, read digit by digit."""
    sign = -1 if text.startswith('-') else 1
    text = text.lstrip('-')
    deg, _, frac = text.partition('.')
    frac = (frac + '0000')
    minutes = int(frac[0:2])
    seconds = float(frac[2:4] + '.' + (frac[4:] or '0'))
    return sign * (int(deg) * 3600 + minutes * 60 + seconds)


def sec_to_dms_text(sec, decimals):
    """Arc seconds -> d.ms text with `decimals` decimals (>= 4), rounded in
    the last written unit."""
    sec %= 1296000.0
    sub = decimals - 4
    units = round(sec * 10 ** sub)
    per_min = 60 * 10 ** sub
    d, rest = divmod(units, 3600 * 10 ** sub)
    m, s = divmod(rest, per_min)
    s_text = str(s).rjust(2 + sub, '0')
    return f"{d}.{m:02d}{s_text}"


def norm_sec(x):
    return x % 1296000.0


def fold(x):
    """seconds into (-648000, 648000]"""
    x = norm_sec(x)
    return x - 1296000.0 if x > 648000.0 else x

# ----------------------------------------------------------- the fixture

TARGETS = [  # name, direction, zenith, slope distance, prism const, offset, offsetV, distances
    ('T1', 0.0, 90 * 3600 + 10 * 60 + 15, 512.3456, -30.0, 0.0, 0.0, True),
    ('T2', 47 * 3600 + 12 * 60 + 33, 88 * 3600 + 45 * 60 + 30, 233.1021, -30.0, 0.0, 0.0, True),
    ('T3', 118 * 3600 + 40 * 60 + 5, 91 * 3600 + 2 * 60 + 6, 845.9012, -30.0, 0.0, 0.0, True),
    ('T4', 201 * 3600 + 15 * 60 + 50, 89 * 3600 + 55 * 60 + 12, 120.5566, 0.0, 25.0, 15.0, True),
    ('T5', 287 * 3600 + 3 * 60 + 12, 90 * 3600 + 30 * 60 + 40, 377.0081, -17.4, 0.0, 0.0, True),
    ('T6', 0.3, 92 * 3600 + 1 * 60 + 1, 0.0, 0.0, 0.0, 0.0, False),
]
HEADER = ['CONTROL,Leica,TCA2003,439234,0.0,3876.0,0.60,1.20', 'Wang Wei,Liu Yang', '晴']
ADD_CONST, SCALE, FACTOR = 0.60, 1.20, 3876.0
SET_P, SET_T = 1013.0, 12.0
INST_HEIGHTS = [1.5120, 1.5120, 1.4980, 1.4980]
PRISM_HEIGHTS = [1.6000, 1.5500, 1.8000, 1.3000, 1.5000, 2.0000]
STARTS = ['2024-05-14 08:02:11', '2024-05-14 08:21:40', '2024-05-14 08:40:05', '2024-05-14 08:58:52']
ENDS = ['08:17:03', '08:36:30', '08:55:12', '09:14:47']


def generate():
    rnd = random.Random(20240514)
    sets = []
    for s in range(4):
        orient = s * 45 * 3600 + rnd.uniform(-30, 30)
        records = []
        for k in [0, 1, 2, 3, 4, 5, 0]:
            name, d, z, dist, pc, off, offv, has_dist = TARGETS[k]
            c = 3.0 + rnd.gauss(0, 0.8)          # half of 2C
            i = 5.0 + rnd.gauss(0, 0.8)          # index error
            hz = orient + d + rnd.gauss(0, 0.7)
            zen = z + rnd.gauss(0, 0.8)
            L = sec_to_dms_text(norm_sec(hz + c), 5)
            R = sec_to_dms_text(norm_sec(hz - c + 648000), 5)
            ZL = sec_to_dms_text(zen + i, 5)
            ZR = sec_to_dms_text(1296000 - zen + i, 5)
            p0 = round(1006.5 + rnd.uniform(-0.6, 0.6), 1)
            t0 = round(17.5 + rnd.uniform(-1.5, 1.5), 1)
            raw = []
            if has_dist:
                # The instrument applied its own setting; the readings are raw.
                raw = [f"{dist + rnd.gauss(0, 0.0004) - pc / 1000:.4f}" for _ in range(4)]
            records.append(dict(k=k, L=L, R=R, ZL=ZL, ZR=ZR, raw=raw, p0=p0, t0=t0))
        sets.append(records)
    return sets

# ------------------------------------------------------------ reductions

def two_c(L, R):
    return fold(dms_text_to_sec(L) - (dms_text_to_sec(R) + 648000))


def mean_dir(L, R):
    a = dms_text_to_sec(L)
    b = dms_text_to_sec(R) + 648000
    return norm_sec(a + fold(b - a) / 2)


def index_error(ZL, ZR):
    return (dms_text_to_sec(ZL) + dms_text_to_sec(ZR) - 1296000) / 2


def mean_zen(ZL, ZR):
    return (dms_text_to_sec(ZL) - dms_text_to_sec(ZR) + 1296000) / 2


def corrected(raw, pc, p0, t0):
    k = (SET_P / (1 + SET_T / 273.16) - p0 / (1 + t0 / 273.16)) * FACTOR / 10000 * 760 / 1013.25
    m = raw + k * raw * 1e-6
    return pc / 1000 + m + ADD_CONST / 1000 + m * SCALE / 1e6


def slope_of(rec):
    """Corrected mean slope distance: mean of each face, then of both."""
    if not rec['raw']:
        return None
    left = (float(rec['raw'][0]) + float(rec['raw'][1])) / 2
    right = (float(rec['raw'][2]) + float(rec['raw'][3])) / 2
    return corrected((left + right) / 2, TARGETS[rec['k']][4], rec['p0'], rec['t0'])


def hd_dh(slope, zen_sec, offset):
    z = math.radians(zen_sec / 3600)
    hd = slope * math.sin(z)
    return hd, slope * math.cos(z) + hd * hd / (2 * R_EARTH) + offset


def main():
    sets = generate()
    names = ['KZ07'] + [t[0] for t in TARGETS]
    lines = ['*KZ07'] + HEADER
    lines.append(',\t'.join(f"{i}:{n}" for i, n in enumerate(names[1:6], 1)))
    lines.append('6:T6')
    expected = ['kind,set,position,point,twoC,meanDir,reduced,index,meanZen,slope,hd,dh']
    per_target = {k: dict(zen=[], slope=[], hd=[], dh=[]) for k in range(6)}
    for s, records in enumerate(sets):
        lines.append(f"={s + 1}")
        lines.append(f"0,{INST_HEIGHTS[s]:.4f},{SET_T:.2f},{SET_P:.2f},{STARTS[s]},{ENDS[s]}")
        opening = mean_dir(records[0]['L'], records[0]['R'])
        closing = mean_dir(records[-1]['L'], records[-1]['R'])
        m0 = norm_sec(opening + fold(closing - opening) / 2)
        for pos, rec in enumerate(records):
            k = rec['k']
            name, _, _, _, pc, off, offv, has_dist = TARGETS[k]
            ph = PRISM_HEIGHTS[k]
            lines.append(f"+{k + 1},1,1,{2 if has_dist else 0},{ph:.4f},{k + 1},{rec['t0']:.2f},{rec['p0']:.2f},"
                         f"{pc:.2f},{off:.2f},{offv:.2f}")
            tc = two_c(rec['L'], rec['R'])
            md = mean_dir(rec['L'], rec['R'])
            lines.append(f"0,{rec['L']},{rec['R']},{tc:.2f},{sec_to_dms_text(md, 6)}")
            ie = index_error(rec['ZL'], rec['ZR'])
            mz = mean_zen(rec['ZL'], rec['ZR'])
            lines.append(f"0,{rec['ZL']},{rec['ZR']},{ie:.2f},{sec_to_dms_text(mz, 6)}")
            red = 0.0 if pos in (0, len(records) - 1) else norm_sec(md - m0)
            slope = slope_of(rec)
            hd = dh = None
            if has_dist:
                vals = [float(x) for x in rec['raw']]
                lines.append(f"0,{','.join(rec['raw'])},{(max(vals) - min(vals)) * 1000:.1f},"
                             f"{sum(vals) / 4:.4f}")
                hd, dh = hd_dh(slope, mz, INST_HEIGHTS[s] - ph + offv / 1000)
                per_target[k]['slope'].append(slope)
                per_target[k]['hd'].append(hd)
                per_target[k]['dh'].append(dh)
            per_target[k]['zen'].append(mz)
            fmt = lambda v, d: '' if v is None else f"{v:.{d}f}"
            expected.append(f"V,{s},{pos},{k + 1},{tc:.4f},{md:.4f},{red:.4f},{ie:.4f},{mz:.4f},"
                            f"{fmt(slope, 7)},{fmt(hd, 7)},{fmt(dh, 7)}")

    # Station means. Directions: every set reduced to the most frequent point
    # (T1, opened and closed in every set), the eccentric target turned by
    # offset / mean horizontal distance first.
    mean_hd = {k: sum(v['hd']) / len(v['hd']) for k, v in per_target.items() if v['hd']}
    dir_sums = {k: [] for k in range(6)}
    for records in sets:
        def md_of(rec):
            m = mean_dir(rec['L'], rec['R'])
            off = TARGETS[rec['k']][5]
            if off and rec['k'] in mean_hd:
                m = norm_sec(m + off / 1000 / mean_hd[rec['k']] * RHO)
            return m
        opening, closing = md_of(records[0]), md_of(records[-1])
        m0 = norm_sec(opening + fold(closing - opening) / 2)
        for pos, rec in enumerate(records):
            red = 0.0 if pos in (0, len(records) - 1) else norm_sec(md_of(rec) - m0)
            dir_sums[rec['k']].append(red)
    lines.append('@KZ07')
    for k in range(6):
        vals = dir_sums[k]
        ref = vals[0]
        dmean = norm_sec(ref + sum(fold(v - ref) for v in vals) / len(vals))
        zen = per_target[k]['zen']
        zmean = sum(zen) / len(zen)
        line = f"{TARGETS[k][0]},{sec_to_dms_text(dmean, 6)},{len(vals)},{sec_to_dms_text(zmean, 6)},{len(zen)},"
        sl = per_target[k]['slope']
        if sl:
            n = len(sl)
            line += f"{sum(sl) / n:.4f},{n},{sum(per_target[k]['hd']) / n:.4f},{sum(per_target[k]['dh']) / n:.4f},{n}"
        else:
            line += ',,'
        lines.append(line)
        hd = per_target[k]['hd']
        expected.append(f"R,,,{k + 1},,{dmean:.4f},,,{zmean:.4f},"
                        + (f"{sum(sl) / len(sl):.7f},{sum(hd) / len(hd):.7f},{sum(per_target[k]['dh']) / len(hd):.7f}"
                           if sl else ',,'))
    with open('KZ07.txt', 'w', encoding='utf-8', newline='\r\n') as f:
        f.write('\n'.join(lines) + '\n')
    with open('KZ07_expected.csv', 'w', encoding='utf-8') as f:
        f.write('\n'.join(expected) + '\n')


if __name__ == '__main__':
    main()
