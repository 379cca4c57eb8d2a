#!/usr/bin/env python3
"""Reference magnitudes for the filter section tests.

Evaluates each section straight from its transfer function with complex arithmetic
(H(e^jw) = B(e^-jw) / A(e^-jw), w = f * 6.2831852 / 96000) and writes responses.csv:

    kind,type,slope,freq,gain_raw,q_index,grid_index,db

kind 0 peaking, 1 low shelf, 2 high shelf, 3 high-pass, 4 low-pass. Run once; the output is
committed. Standard library only.
"""

import cmath
import math
import os

GRID = [
    19.71, 20.31, 20.91, 21.51, 22.11, 22.71, 23.41, 24.11, 24.81, 25.5, 26.3, 27, 27.8, 28.7, 
    29.5, 30.4, 31.3, 32.2, 33.1, 34.1, 35.1, 36.1, 37.2, 38.3, 39.4, 40.5, 41.7, 42.9, 44.2, 
    45.5, 46.8, 48.2, 49.6, 51.1, 52.6, 54.1, 55.7, 57.3, 59, 60.7, 62.5, 64.3, 66.2, 68.2, 
    70.2, 72.2, 74.3, 76.5, 78.7, 81.1, 83.4, 85.9, 88.4, 91, 93.6, 96.4, 99.2, 102, 105, 108, 
    111, 115, 118, 121, 125, 129, 132, 136, 140, 144, 149, 153, 158, 162, 167, 172, 179, 182, 
    187, 193, 198, 204, 210, 216, 223, 229, 236, 243, 250, 257, 265, 273, 281, 289, 297, 306, 
    315, 324, 334, 344, 354, 364, 375, 386, 397, 409, 420, 433, 445, 459, 472, 486, 500, 515, 
    530, 545, 561, 578, 595, 612, 630, 648, 667, 687, 707, 728, 749, 771, 794, 817, 841, 866, 
    891, 917, 944, 972, 1000, 1030, 1060, 1090, 1123, 1155, 1190, 1224, 1260, 1297, 1335, 1374, 
    1414, 1456, 1498, 1542, 1587, 1634, 1682, 1731, 1782, 1834, 1888, 1943, 2000, 2059, 2119, 
    2181, 2245, 2311, 2378, 2448, 2520, 2594, 2670, 2748, 2828, 2911, 2997, 3084, 3175, 3268, 
    3364, 3462, 3564, 3668, 3776, 3886, 4000, 4117, 4238, 4362, 4490, 4621, 4757, 4896, 5000, 
    5187, 5339, 5496, 5657, 5823, 5993, 6169, 6350, 6536, 6727, 6924, 7127, 7336, 7551, 7772, 
    8000, 8234, 8476, 8724, 8980, 9243, 9514, 9792, 10079, 10374, 10679, 10992, 11314, 11645, 
    11987, 12338, 12699, 13071, 13454, 13849, 14254, 14672, 15102, 15545, 16000, 16469, 16951, 
    17448, 17959, 18486, 19027, 19585, 20000
]

TWO_PI = 6.2831852
FS = 96000.0
CORNER = 6.544985e-05


def q_of_index(i):
    head = [144.3, 72.13, 48.09, 36.07]
    if i < 4:
        return head[i]
    bw = (i + 1) / 100.0
    return round(1.0 / (2.0 * math.sinh(math.log(2.0) / 2.0 * bw)), 3)


def magnitude_db(sections, f):
    z1 = cmath.exp(-1j * f * TWO_PI / FS)
    h = 1.0 + 0j
    for b, a in sections:
        num = b[0] + b[1] * z1 + b[2] * z1 * z1
        den = a[0] + a[1] * z1 + a[2] * z1 * z1
        h *= num / den
    return 20.0 * math.log10(abs(h))


def nearest_grid(hz):
    # Smallest distance; on a tie the higher grid frequency.
    return min(GRID, key=lambda g: (abs(g - hz), -g))


def peaking(hz, raw, qi):
    gain = raw * 0.1 - 20.0
    if raw == 200:
        return []
    a = 10.0 ** (gain / 40.0)
    w0 = nearest_grid(hz) * TWO_PI / FS
    alpha = math.sin(w0) / (2.0 * q_of_index(qi))
    c = math.cos(w0)
    return [([1 + alpha * a, -2 * c, 1 - alpha * a], [1 + alpha / a, -2 * c, 1 - alpha / a])]


SHELF = {  # (kind, slope byte) -> (S, w0 factor)
    (1, 0): (0.5, 2.0),
    (1, 1): (1.05, 1.2727272727),
    (2, 0): (0.5, 0.4545454546),
    (2, 1): (1.05, 0.76923076923),
}


def shelf(kind, hz, raw, slope):
    if raw == 200:
        return []
    gain = raw * 0.1 - 20.0
    s, factor = SHELF[(kind, slope)]
    w0 = hz * CORNER * factor
    a = 10.0 ** (gain / 40.0)
    alpha = math.sin(w0) / 2.0 * math.sqrt((a + 1.0 / a) * (1.0 / s - 1.0) + 2.0)
    k = 2.0 * math.sqrt(a) * alpha
    c = math.cos(w0)
    if kind == 1:
        b = [a * ((a + 1) - (a - 1) * c + k), 2 * a * ((a - 1) - (a + 1) * c),
             a * ((a + 1) - (a - 1) * c - k)]
        d = [(a + 1) + (a - 1) * c + k, -2 * ((a - 1) + (a + 1) * c), (a + 1) + (a - 1) * c - k]
    else:
        b = [a * ((a + 1) + (a - 1) * c + k), -2 * a * ((a - 1) + (a + 1) * c),
             a * ((a + 1) + (a - 1) * c - k)]
        d = [(a + 1) - (a - 1) * c + k, 2 * ((a - 1) - (a + 1) * c), (a + 1) - (a - 1) * c - k]
    return [(b, d)]


# (type, slope index) -> (section constants, first section first-order, high-pass divisor)
CROSSOVER = {
    (0, 0): ([1.0], False, 1.0),
    (0, 1): ([0.70422535211, 0.70422535211], False, 1.0),
    (0, 2): ([1.0, 0.5, 0.5], False, 1.0),
    (0, 3): ([0.92592592593, 0.373134315, 0.92592592593, 0.373134315], False, 1.0),
    (1, 0): ([0.70422535], False, 1.2683112435),
    (1, 1): ([0.756, 0.72463768], True, 1.2854981442),
    (1, 2): ([0.96153846, 0.61728395], False, 1.5006420029),
    (1, 3): ([0.98039216, 0.89285714, 0.70422535, 0.40650406], False, 1.679120141),
    (2, 0): ([0.70422535], False, 1.0),
    (2, 1): ([1.0, 0.5], True, 1.0),
    (2, 2): ([0.92592593, 0.38167939], False, 1.0),
    (2, 3): ([0.98039126, 0.83333333, 0.55555556, 0.1953125], False, 1.0),
}

# slope index -> (corner divisor, [(A, B)]) of the Bessel low-pass
BESSEL_LP = {
    0: (1.3616541287, [(1.0, 0.3333333333)]),
    1: (1.75567236868, [(0.5693712514, 0.154812441), (0.430628846, 0.0)]),
    2: (2.1139176749, [(0.369, 0.087858766), (0.6278294896, 0.109408)]),
    3: (3.17961723751, [(0.117235677, 0.02064747), (0.226516664, 0.0259273886),
                        (0.3067559, 0.0294683265), (0.3494916166, 0.031272257)]),
}


def crossover_table(ctype, slope):
    # Slope indexes above 3 fall back to the gentlest slope.
    return CROSSOVER[(ctype, slope if slope <= 3 else 0)]


def high_pass(ctype, slope, hz):
    if hz == 20:
        return []
    ks, first_order, divisor = crossover_table(ctype, slope)
    w0 = hz / divisor * CORNER
    t = math.tan(w0 / 2.0)
    out = []
    for n, k in enumerate(ks):
        if n == 0 and first_order:
            out.append(([1.0, -1.0, 0.0], [k * t + 1.0, k * t - 1.0, 0.0]))
        else:
            alpha = k * math.sin(w0)
            c = math.cos(w0)
            out.append(([(1 + c) / 2, -(1 + c), (1 + c) / 2], [1 + alpha, -2 * c, 1 - alpha]))
    return out


def low_pass(ctype, slope, hz):
    if hz == 20000:
        return []
    if ctype == 1:
        divisor, pairs = BESSEL_LP[slope if slope <= 3 else 0]
        t = math.tan(hz / divisor * CORNER / 2.0)
        return [([t * t, 2 * t * t, t * t], [a * t + t * t + b, 2 * t * t - 2 * b, t * t - a * t + b])
                for a, b in pairs]
    ks, first_order, _ = crossover_table(ctype, slope)
    w0 = hz * CORNER
    t = math.tan(w0 / 2.0)
    out = []
    for n, k in enumerate(ks):
        if n == 0 and first_order:
            out.append(([t, t, 0.0], [t + k, t - k, 0.0]))
        else:
            alpha = k * math.sin(w0)
            c = math.cos(w0)
            out.append(([(1 - c) / 2, 1 - c, (1 - c) / 2], [1 + alpha, -2 * c, 1 - alpha]))
    return out


GRID_POINTS = [0, 1, 30, 60, 100, 120, 136, 137, 150, 180, 200, 220, 240]


def cases():
    # (kind, type, slope, freq, gain raw, q index)
    for hz, raw, qi in [(1000, 260, 25), (1001, 205, 25), (1015, 100, 0), (20, 400, 299),
                        (20000, 0, 99), (333, 150, 3), (5000, 199, 1), (60, 20, 150),
                        (12000, 380, 2), (440, 330, 42)]:
        yield (0, 0, 0, hz, raw, qi)
    for kind, hz, raw, slope in [(1, 100, 300, 0), (1, 100, 300, 1), (1, 2000, 50, 0),
                                 (1, 20, 400, 1), (1, 500, 0, 1), (1, 1000, 260, 0),
                                 (2, 8000, 300, 0), (2, 8000, 300, 1), (2, 2000, 50, 1),
                                 (2, 20000, 0, 0), (2, 5000, 330, 0), (2, 12000, 140, 1)]:
        yield (kind, 0, slope, hz, raw, 0)
    for kind in (3, 4):
        for ctype in (0, 1, 2):
            for slope in (0, 1, 2, 3):
                yield (kind, ctype, slope, 1000, 0, 0)
            yield (kind, ctype, 4, 1000, 0, 0)
            yield (kind, ctype, 3, 100, 0, 0)
            yield (kind, ctype, 1, 21, 0, 0)
            yield (kind, ctype, 2, 19999, 0, 0)
            yield (kind, ctype, 1, 7000, 0, 0)


def sections_of(kind, ctype, slope, hz, raw, qi):
    if kind == 0:
        return peaking(hz, raw, qi)
    if kind in (1, 2):
        return shelf(kind, hz, raw, slope)
    if kind == 3:
        return high_pass(ctype, slope, hz)
    return low_pass(ctype, slope, hz)


def main():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "responses.csv")
    with open(path, "w", encoding="ascii") as out:
        out.write("kind,type,slope,freq,gain_raw,q_index,grid_index,db\n")
        for case in cases():
            sections = sections_of(*case)
            for i in GRID_POINTS:
                db = magnitude_db(sections, GRID[i]) if sections else 0.0
                out.write(",".join(str(v) for v in case) + ",%d,%r\n" % (i, db))


if __name__ == "__main__":
    main()
