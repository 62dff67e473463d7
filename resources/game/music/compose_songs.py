#!/usr/bin/python3
"""The game's two songs, written as a score and turned into the chip's note tables.

Run from the repository root:  /usr/bin/python3 resources/game/music/compose_songs.py
It rewrites game/sound/SongTables.cpp (identical bytes on every run) and prints each
table's count, span, kinds and note range.

Main song (bars of 1920 ms, sixteenths of 120 ms): a pickup, a three-bar intro and a
16-bar tune in D major (its second eight bars turn to B minor and E minor), a one-bar
noise break, then a 16-bar second half lifted a whole tone to E major. Fever replaces
the second half's harmony line with a running arpeggio an eighth of a sixteenth late.
Short song (bars of 2400 ms, eighths of 300 ms): a slower march in E major, a two-bar
fanfare, a 16-bar loop and a four-bar ending on a held tonic chord.
"""

import os
import sys

NAMES = {'C': 0, 'D': 2, 'E': 4, 'F': 5, 'G': 7, 'A': 9, 'B': 11}


def midi(name):
    """'C#5' -> 73."""
    letter = name[0]
    rest = name[1:]
    shift = 0
    while rest and rest[0] in '#b':
        shift += 1 if rest[0] == '#' else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + NAMES[letter] + shift


def parse(line):
    """'D4:1 F#4:1 r:2' -> [(midi or None, units), ...]"""
    out = []
    for tok in line.split():
        name, units = tok.split(':')
        out.append((None if name == 'r' else midi(name), int(units)))
    return out


# ---------------------------------------------------------------------------
# Main song
MAIN_BAR = 1920
SIX = 120  # one sixteenth
MAIN_SECOND = 40320


def main_bar_start(bar):
    """Bar 0 starts at 1920 ms; bar 19 is the break; bars 20..35 are the second half."""
    return 1920 + bar * MAIN_BAR


# One chord per bar.
MAIN_CHORDS = (
    ['G', 'Em', 'A'] +                                   # intro
    ['D', 'A', 'Bm', 'G', 'D', 'A', 'G', 'A'] +          # tune, first eight
    ['D', 'A', 'Bm', 'G', 'Em', 'Bm', 'G', 'A'] +        # tune, minor turn
    ['-'] +                                              # break
    ['E', 'B', 'C#m', 'A', 'E', 'B', 'A', 'B'] +         # second half
    ['E', 'B', 'C#m', 'G#m', 'A', 'B', 'A', 'B'])

# Lead melody, sixteenth units, from bar 3 (7680 ms).
MAIN_LEAD = {
    3: 'D4:1 F#4:1 A4:2 D5:2 C#5:1 D5:1 E5:2 D5:2 A4:2 F#4:2',
    4: 'C#5:2 E5:2 C#5:1 A4:1 E4:2 A4:2 C#5:1 B4:1 A4:2 E4:2',
    5: 'B4:2 D5:1 C#5:1 B4:2 F#4:2 B4:1 C#5:1 D5:2 C#5:2 B4:2',
    6: 'G4:2 B4:2 D5:2 B4:1 G4:1 A4:2 B4:1 A4:1 G4:2 F#4:2',
    7: 'F#4:1 A4:1 D5:2 F#4:1 A4:1 D5:2 E5:2 D5:2 C#5:2 D5:2',
    8: 'E5:4 C#5:2 A4:2 B4:1 C#5:1 B4:1 A4:1 G4:2 F#4:2',
    9: 'G4:2 B4:2 D5:2 G4:2 A4:2 B4:2 D5:2 E5:2',
    10: 'C#5:6 B4:1 A4:1 E4:2 A4:2 C#5:2 E4:2',
    11: 'D5:2 A4:1 F#4:1 D4:2 F#4:1 A4:1 D5:2 E5:1 D5:1 C#5:2 A4:2',
    12: 'E5:2 C#5:1 E5:1 A4:2 C#5:2 B4:1 A4:1 B4:2 C#5:2 E5:2',
    13: 'D5:2 B4:2 F#4:2 B4:1 C#5:1 D5:2 F#4:1 G4:1 A4:2 B4:2',
    14: 'B4:3 A4:1 G4:2 D4:2 G4:1 A4:1 B4:2 D5:2 B4:2',
    15: 'E5:2 D5:1 B4:1 G4:2 E4:2 G4:1 B4:1 E5:2 D5:2 B4:2',
    16: 'F#4:2 B4:2 D5:2 C#5:1 B4:1 A4:2 F#4:2 B3:2 F#4:2',
    17: 'G4:1 B4:1 D5:1 G4:1 B4:1 D5:1 E5:2 D5:2 B4:2 G4:2 B4:2',
    18: 'A4:2 C#5:2 E5:4 C#5:1 B4:1 A4:1 G4:1 E4:2 C#4:2',
    20: 'E4:2 G#4:2 B4:2 E5:2 D#5:1 E5:1 B4:2 G#4:2 B4:2',
    21: 'D#5:2 B4:1 D#5:1 F#4:2 B4:2 C#5:1 D#5:1 E5:2 D#5:2 B4:2',
    22: 'C#5:2 E5:2 C#5:1 B4:1 G#4:2 E4:2 G#4:1 B4:1 C#5:2 E5:2',
    23: 'C#5:3 B4:1 A4:2 E4:2 A4:1 B4:1 C#5:2 B4:2 A4:2',
    24: 'G#4:1 B4:1 E5:2 G#4:1 B4:1 E5:2 D#5:2 E5:2 B4:2 G#4:2',
    25: 'F#4:2 A4:2 B4:2 D#5:2 C#5:1 B4:1 A4:1 G#4:1 F#4:2 D#4:2',
    26: 'E4:2 A4:2 C#5:2 E5:2 C#5:2 A4:2 B4:2 C#5:2',
    27: 'D#5:4 C#5:2 B4:2 F#4:2 B4:2 D#5:2 F#4:2',
    28: 'B4:2 E5:2 B4:1 G#4:1 E4:2 G#4:1 B4:1 E5:2 D#5:1 C#5:1 B4:2',
    29: 'D#5:2 F#4:2 B4:2 D#5:2 E5:1 D#5:1 C#5:1 B4:1 C#5:2 D#5:2',
    30: 'E5:2 C#5:2 G#4:2 C#5:1 E5:1 C#5:2 B4:1 C#5:1 E5:2 G#4:2',
    31: 'D#5:2 B4:2 G#4:2 D#4:2 G#4:1 B4:1 D#5:2 B4:2 G#4:2',
    32: 'A4:1 C#5:1 E5:2 C#5:1 A4:1 E4:2 A4:1 B4:1 C#5:2 E5:2 C#5:2',
    33: 'B4:2 D#5:2 F#4:2 B4:2 D#5:1 E5:1 D#5:2 B4:2 F#4:2',
    34: 'C#5:2 B4:1 A4:1 E4:2 A4:2 C#5:2 E5:4 C#5:2',
    35: 'B4:2 D#5:2 F#4:2 B4:2 D#5:1 C#5:1 B4:2 D#5:2 r:2',
}
MAIN_LEAD_COUNT = 421

# Chord tones used by the accompaniment: (bass root, fifth, octave) for the triangle,
# and a comping triad for pulse 2 (low to high).
TRIANGLE = {
    'D': ('D2', 'A2', 'D3'), 'G': ('G1', 'D2', 'G2'), 'A': ('A1', 'E2', 'A2'),
    'Bm': ('B1', 'F#2', 'B2'), 'Em': ('E2', 'B2', 'E3'), 'E': ('E2', 'B2', 'E3'),
    'B': ('B1', 'F#2', 'B2'), 'C#m': ('C#2', 'G#2', 'C#3'), 'G#m': ('G#1', 'D#2', 'G#2'),
}
COMP = {
    'D': ('F#3', 'A3', 'D4'), 'G': ('G3', 'B3', 'D4'), 'A': ('E3', 'A3', 'C#4'),
    'Bm': ('F#3', 'B3', 'D4'), 'Em': ('G3', 'B3', 'E4'), 'E': ('G#3', 'B3', 'E4'),
    'B': ('F#3', 'B3', 'D#4'), 'C#m': ('G#3', 'C#4', 'E4'), 'G#m': ('G#3', 'B3', 'D#4'),
}
FEVER_ARP = {
    'E': ('E4', 'G#4', 'B4', 'G#4'), 'B': ('D#4', 'F#4', 'B4', 'F#4'),
    'C#m': ('E4', 'G#4', 'E4', 'B4'), 'A': ('E4', 'A4', 'F#4', 'A4'),
    'G#m': ('D#4', 'G#4', 'B4', 'G#4'),
}


def note(start, length, n, vol, kind):
    return (int(start), int(length), int(n), int(vol), int(kind))


def lay_line(bar_start_fn, bars, unit, gap_fn, vol_fn, kind):
    """Places parsed bars of a melody; returns notes with their unit positions for editing."""
    out = []
    for bar in sorted(bars):
        pos = 0
        for n, units in parse(bars[bar]):
            if n is not None:
                start = bar_start_fn(bar) + pos * unit
                out.append([start, units * unit - gap_fn(units), n, vol_fn(pos), kind, bar, pos, units])
            pos += units
        assert pos <= 16 if unit == SIX else pos <= 8, (bar, pos)
    return out


def split_to_count(line, target, unit, gap_fn):
    """Splits notes of two or more units into repeated halves, in a fixed order
    (offbeat eighths first, bar by bar), until the line holds `target` notes. The lead
    drives in sixteenths this way without the score spelling every repeat."""
    order = []
    for rank in (2, 0, 1, 3):
        for i, n in enumerate(line):
            if n[7] >= 2 and (n[6] % 4) == rank:
                order.append(i)
    chosen = set(order[:target - len(line)])
    assert len(line) + len(chosen) == target, (len(line), len(order), target)
    out = []
    for i, n in enumerate(line):
        if i in chosen:
            a = n[7] // 2
            b = n[7] - a
            out.append([n[0], a * unit - gap_fn(a), n[2], n[3], n[4], n[5], n[6], a])
            out.append([n[0] + a * unit, b * unit - gap_fn(b), n[2], max(n[3] - 2, 1), n[4], n[5], n[6] + a, b])
        else:
            out.append(n)
    return out


def main_lead():
    gap = lambda units: 20 if units <= 2 else 40
    vol = lambda pos: 14 if pos % 4 == 0 else 12
    line = lay_line(main_bar_start, MAIN_LEAD, SIX, gap, vol, 1)
    line = split_to_count(line, MAIN_LEAD_COUNT, SIX, gap)
    # The very last note is held legato into the bar's last eighth.
    line[-1][1] = 239
    return [note(*n[:5]) for n in line]


def main_pulse2():
    """Pickup, then a 3+3+2 comping figure on the chord tones under the lead; the last
    eighth of every group of the second half is struck shorter (kind 3)."""
    notes = [note(1440, 120, midi('B3'), 12, 3), note(1560, 120, midi('B4'), 14, 3),
             note(1680, 120, midi('B5'), 14, 3), note(1800, 60, midi('B5'), 12, 3),
             note(1860, 60, midi('B5'), 11, 3)]
    # Intro: the chord swells in from a held B2.
    notes += [note(1920, 706, midi('B2'), 15, 2), note(2640, 340, midi('D3'), 13, 2),
              note(3000, 700, midi('G3'), 13, 2), note(3840, 700, midi('G2'), 14, 2),
              note(4560, 340, midi('B2'), 13, 2), note(4920, 700, midi('E3'), 13, 2),
              note(5760, 700, midi('A2'), 14, 2), note(6480, 340, midi('C#3'), 13, 2),
              note(6840, 340, midi('E3'), 13, 2), note(7200, 460, midi('G3'), 12, 3)]
    shorts = 0
    for bar in range(3, 36):
        chord = MAIN_CHORDS[bar]
        if chord == '-':
            continue
        lo, mid, hi = (midi(x) for x in COMP[chord])
        start = main_bar_start(bar)
        second = bar >= 20
        figure = [(0, 3, mid), (3, 3, hi), (6, 2, lo), (8, 3, mid), (11, 3, hi), (14, 1, mid), (15, 1, hi)]
        if bar in (10, 18):
            figure = [(0, 6, mid), (6, 2, lo), (8, 6, hi), (14, 1, mid), (15, 1, hi)]
        if bar == 27:
            figure = [(0, 6, mid), (6, 2, lo), (8, 8, hi)]
        if bar == 35:
            figure = [(0, 3, mid), (3, 3, hi), (6, 2, lo), (8, 4, hi), (12, 4, mid)]
        for pos, units, n in figure:
            kind = 2
            length = units * SIX - (30 if units > 2 else 20)
            if second and units <= 2 and shorts < 44:
                kind, length = 3, 90
                shorts += 1
            notes.append(note(start + pos * SIX, length, n, 13 if pos % 8 == 0 else 11, kind))
    # The table ends exactly on the last bar line.
    last = list(notes[-1])
    last[1] = 71040 - last[0]
    notes[-1] = tuple(last)
    return notes


def main_triangle():
    notes = []
    for bar in range(0, 36):
        chord = MAIN_CHORDS[bar]
        if chord == '-':
            continue
        root, fifth, octave = (midi(x) for x in TRIANGLE[chord])
        start = main_bar_start(bar)
        if bar in (10, 18):
            figure = [(0, 4, root), (4, 4, fifth), (8, 4, octave), (12, 4, fifth)]
        else:
            figure = [(0, 3, root), (3, 3, fifth), (6, 2, octave), (8, 3, root), (11, 3, fifth), (14, 2, octave)]
        for pos, units, n in figure:
            notes.append(note(start + pos * SIX, units * SIX - 30, n, 15, 0))
    last = list(notes[-1])
    last[1] = 70980 - last[0]
    notes[-1] = tuple(last)
    return notes


def main_noise():
    """Kick 4, snare 5, hat 6 and a soft pitched-noise shaker (kind 3) on a sixteenth grid."""
    notes = []
    # Intro snare call: beat one, then "and-a" into beat two.
    for t in (1920, 2160, 2280, 2400):
        notes.append(note(t, 60, 0, 14 if t == 1920 else 11, 5))
    counts = {3: 0, 4: 0, 5: 0, 6: 0}
    targets = {3: 122, 4: 100, 5: 165, 6: 138}
    fills = {2, 10, 18, 27, 35}
    for bar in range(0, 36):
        if MAIN_CHORDS[bar] == '-':
            continue
        start = main_bar_start(bar)
        grid = {}
        if bar == 0:
            grid.update({6: (6, 0, 10), 7: (5, 0, 7), 8: (4, 0, 15), 10: (6, 0, 10), 12: (5, 0, 14),
                         14: (6, 0, 10), 15: (5, 0, 7)})
        else:
            grid.update({0: (4, 0, 15), 8: (4, 0, 15), 4: (5, 0, 14), 12: (5, 0, 14),
                         2: (6, 0, 11), 6: (6, 0, 11), 10: (6, 0, 11), 14: (6, 0, 11),
                         1: (3, bar % 2, 7), 5: (3, 2, 6), 9: (3, 1, 7), 13: (3, 2, 6),
                         7: (5, 0, 7), 15: (5, 0, 7)})
            grid[11] = (4, 0, 13)
            grid[3] = (5, 0, 6) if bar % 2 == 0 else (3, 1, 6)
            if bar % 4 == 1:
                grid[13] = (6, 0, 9)
        if bar in fills:
            # A rolling snare and tom fill across the last beat.
            tom = [9, 12, 15, 13, 15][sorted(fills).index(bar)]
            grid.update({12: (5, 0, 13), 13: (5, 0, 10), 14: (5, 0, 12), 15: (3, tom, 13)})
        for pos in sorted(grid):
            kind, n, vol = grid[pos]
            length = 60 if kind != 3 else (116 if pos == 15 else 50)
            notes.append(note(start + pos * SIX, length, n, vol, kind))
    # Trim each kind to its figure from the end of the bars, keeping downbeats.
    notes.sort(key=lambda n: n[0])
    for kind, target in targets.items():
        have = [i for i, n in enumerate(notes) if n[4] == kind]
        extra = len(have) - target
        assert extra >= 0, (kind, len(have), target)
        drop = set()
        # Thin the ghost and shaker strokes first, spread evenly over the song.
        candidates = [i for i in have if notes[i][0] >= 3840
                      and ((notes[i][0] - 1920) // SIX) % 16 not in (0, 4, 8, 12)]
        step = len(candidates) / extra if extra else 0
        for k in range(extra):
            drop.add(candidates[int(k * step)])
        notes = [n for i, n in enumerate(notes) if i not in drop]
    return notes


def main_break():
    """A one-bar noise fill: five runs falling down the period table into the second half."""
    notes = [note(38382, 6, 8, 15, 3), note(38394, 70, 8, 13, 3), note(38464, 60, 7, 15, 3)]
    t = 38544
    for top, bottom in [(0, 10), (1, 12), (2, 13), (3, 14), (4, 13)]:
        for idx in range(top, bottom + 1):
            notes.append(note(t, 22, idx, max(15 - (idx - top), 7), 3))
            t += 26
        t += 30
    notes.append(note(40196, 120, 15, 12, 3))
    return notes


def main_fever():
    notes = []
    slot = 0
    for bar in range(20, 36):
        chord = MAIN_CHORDS[bar]
        arp = [midi(x) for x in FEVER_ARP[chord]]
        start = MAIN_SECOND + (bar - 20) * MAIN_BAR
        rests = {15} if bar % 2 == 0 else {7, 15}
        if bar == 35:
            rests = {7, 14, 15}
        for k in range(16):
            if k in rests:
                continue
            notes.append(note(start + k * SIX + 60, 100, arp[k % 4], 13 if k % 4 == 0 else 11, 1))
    # Thin to the figure by resting on the last sixteenth of some beats.
    while len(notes) > 219:
        for i in range(len(notes) - 1, -1, -1):
            pos = ((notes[i][0] - 60 - MAIN_SECOND) // SIX) % 16
            if pos in (11, 3) and len(notes) > 219 and notes[i] is not notes[-1]:
                del notes[i]
                break
        else:
            break
    last = list(notes[-1])
    last[1] = 70859 - last[0]
    notes[-1] = tuple(last)
    return notes


# ---------------------------------------------------------------------------
# Short song: E major march, eighths of 300 ms, bars of 2400 ms.
EIGHTH = 300
SHORT_BAR = 2400

SHORT_CHORDS = (['E', 'B7'] +
                ['E', 'E', 'A', 'B', 'E', 'C#m', 'F#m', 'B7',
                 'A', 'E', 'F#m', 'B', 'E', 'C#m', 'B7', 'E'] +
                ['A', 'B7', 'E', 'E'])

SHORT_LEAD = {
    0: 'B5:3 r:1 F#5:1 G#5:1 A5:1 B5:1',
    1: 'C#6:2 B5:2 A5:2 F#5:2',
    2: 'B4:2 E5:2 E5:1 F#5:1 G#5:2',
    3: 'B5:3 A5:1 G#5:2 E5:2',
    4: 'A5:2 C#6:2 B5:1 A5:1 G#5:2',
    5: 'F#5:4 G#5:1 F#5:1 D#5:2',
    6: 'B4:2 E5:2 E5:1 F#5:1 G#5:2',
    7: 'C#6:4 B5:2 G#5:2',
    8: 'A5:3 G#5:1 F#5:2 A5:2',
    9: 'G#5:2 F#5:2 E5:3 B4:1',
    10: 'C#6:3 B5:1 A5:2 C#6:2',
    11: 'B5:3 A5:1 G#5:2 E5:2',
    12: 'F#5:2 A5:2 G#5:2 F#5:2',
    13: 'D#5:2 F#5:2 B5:3 A5:1',
    14: 'B4:2 E5:2 E5:1 F#5:1 G#5:2',
    15: 'C#6:4 B5:2 G#5:2',
    16: 'A5:2 C#6:2 B5:2 D#5:2',
    17: 'E5:6 F#4:1 G#4:1',
    18: 'A5:2 C#6:2 B5:2 A5:2',
    19: 'G#5:2 B5:2 A5:2 F#5:2',
    20: 'G#5:3 F#5:1 E5:2 G#5:2',
    21: 'B5:8',
}
SHORT_ARP = {
    'E': ('E4', 'G#4', 'B4', 'G#4'), 'B7': ('F#3', 'D#4', 'A4', 'D#4'), 'A': ('E4', 'A4', 'C#5', 'A4'),
    'B': ('D#4', 'F#4', 'B4', 'F#4'), 'C#m': ('E4', 'G#4', 'C#5', 'G#4'), 'F#m': ('F#4', 'A4', 'C#5', 'A4'),
}
SHORT_BASS = {
    'E': ('E2', 'B2'), 'B7': ('B1', 'F#1'), 'A': ('A1', 'E2'), 'B': ('B1', 'F#2'),
    'C#m': ('C#2', 'G#1'), 'F#m': ('F#1', 'C#2'),
}


def short_start(bar):
    return bar * SHORT_BAR


def short_lead():
    gap = lambda units: 20 if units <= 1 else 40
    line = lay_line(short_start, SHORT_LEAD, EIGHTH, gap, lambda pos: 14, 2)
    notes = [list(n[:5]) for n in line]
    # The final note is the held tonic chord's top, stopping with the rest of the band.
    notes[-1][1] = 53080 - notes[-1][0]
    notes[-1][2] = midi('G#5')
    # The fanfare's first note rings a little shorter than its eighths.
    notes[0][1] = 880
    notes[1][1] = 280
    notes[2][1] = 280
    return [tuple(n) for n in notes]


def short_pulse2():
    """Eighth-note arpeggios at 25 % duty (kind 1), sixteenth turns at phrase ends, and
    sustained harmony at 50 % (kind 2) in the fanfare, the phrase joins and the ending."""
    notes = []
    held = {  # bar -> [(pos, units, name)]
        0: [(0, 3, 'G#5'), (6, 2, 'E5')],
        1: [(0, 2, 'A5'), (6, 2, 'D#5')],
        2: [(6, 2, 'B4')],
        3: [(6, 2, 'G#4')],
        4: [(6, 2, 'C#5')],
        5: [(6, 2, 'D#5')],
        6: [(6, 2, 'B4')],
        7: [(6, 2, 'E5')],
        8: [(6, 2, 'C#5')],
        9: [(6, 2, 'B4')],
        10: [(6, 2, 'E5')],
        11: [(6, 2, 'G#4')],
        12: [(6, 2, 'A4')],
        13: [(6, 2, 'D#5')],
        14: [(6, 2, 'G#4')],
        15: [(6, 2, 'E5')],
        17: [(0, 2, 'G#4'), (6, 2, 'B4')],
        18: [(6, 2, 'C#5')],
        19: [(0, 2, 'A4'), (6, 2, 'D#5')],
        20: [(0, 2, 'B4'), (6, 2, 'E5')],
        21: [(0, 8, 'B5')],
    }
    arps = []  # [bar, eighth, notes]
    for bar, chord in enumerate(SHORT_CHORDS):
        start = short_start(bar)
        taken = set()
        for pos, units, name in held.get(bar, []):
            length = units * EIGHTH - 40
            if bar == 21:
                length = 53080 - start
            notes.append(note(start + pos * EIGHTH, length, midi(name), 12, 2))
            taken.update(range(pos, pos + units))
        arp = [midi(x) for x in SHORT_ARP[chord]]
        for k in range(8):
            if k not in taken:
                arps.append([bar, k, arp])
    # Plain eighths, then a gallop (an eighth split into two sixteenths) on the off-beat
    # eighths of the loop's second half and the ending until the line holds its figure.
    gallop = set()
    want = 192 - len(arps)
    order = [i for i, (bar, k, _) in enumerate(arps) if k % 2 == 1 and 10 <= bar <= 20]
    order += [i for i, (bar, k, _) in enumerate(arps) if k % 2 == 1 and 2 <= bar < 10]
    order += [i for i, (bar, k, _) in enumerate(arps) if k % 2 == 0 and 10 <= bar <= 20]
    gallop.update(order[:want])
    assert len(gallop) == want, (len(order), want)
    for i, (bar, k, arp) in enumerate(arps):
        t = short_start(bar) + k * EIGHTH
        if i in gallop:
            notes.append(note(t, 130, arp[k % 4], 11, 1))
            notes.append(note(t + 150, 130, arp[(k + 1) % 4], 10, 1))
        else:
            notes.append(note(t, 260, arp[k % 4], 11 if k % 2 else 12, 1))
    notes.sort(key=lambda n: n[0])
    return notes


def short_triangle():
    """Oom-pah march bass: root and fifth on the quarters."""
    notes = []
    for bar, chord in enumerate(SHORT_CHORDS):
        root, fifth = (midi(x) for x in SHORT_BASS[chord])
        start = short_start(bar)
        if bar == 21:
            notes.append(note(start, 53230 - start, midi('E2'), 15, 0))
            continue
        beats = [root, fifth, root, fifth]
        for q, n in enumerate(beats):
            notes.append(note(start + q * 2 * EIGHTH, 2 * EIGHTH - 60, n, 15, 0))
    return notes


def short_noise():
    """March drums: kick on 1 and 3, snare on 2 and 4, hats on the off-beat eighths; the
    phrase ends open up (a hat for the kick, no snare on the last beat)."""
    notes = []
    open_ends = (1, 9, 17)
    no_snare = (1, 5, 9, 13, 17)
    for bar in range(0, 21):
        start = short_start(bar)
        grid = {0: (4, 14), 2: (5, 13), 4: (4, 14), 6: (5, 13), 1: (6, 10), 3: (6, 10), 5: (6, 10), 7: (6, 10)}
        if bar == 20:
            # A march roll into the last chord.
            grid = {0: (4, 14), 2: (5, 12), 3: (5, 12), 4: (4, 14), 5: (6, 10), 6: (5, 13), 7: (6, 11)}
        if bar in open_ends:
            grid[4] = (6, 9)
        if bar in no_snare:
            del grid[6]
        for pos in sorted(grid):
            kind, vol = grid[pos]
            notes.append(note(start + pos * EIGHTH, 60, 0, vol, kind))
    # The held chord: a kick under it and one to close.
    notes.append(note(short_start(21), 60, 0, 15, 4))
    notes.append(note(short_start(22), 60, 0, 15, 4))
    return notes


# ---------------------------------------------------------------------------
TABLES = [
    ('shortPulse1', 'short song, pulse 1: the march tune', short_lead),
    ('shortPulse2', 'short song, pulse 2: arpeggios and held harmony', short_pulse2),
    ('shortTriangle', 'short song, triangle: the march bass', short_triangle),
    ('shortNoise', 'short song, noise: kick 4, snare 5, hat 6', short_noise),
    ('mainPulse1', 'main song, pulse 1: the tune (from 7680 ms)', main_lead),
    ('mainPulse2', 'main song, pulse 2: pickup, intro and comping', main_pulse2),
    ('mainTriangle', 'main song, triangle: the bass', main_triangle),
    ('mainNoise', 'main song, noise: shaker 3, kick 4, snare 5, hat 6', main_noise),
    ('mainBreak', 'main song, noise in the break: the falling fill', main_break),
    ('mainFever', 'main song, pulse 2 in the fever part: the running arpeggio', main_fever),
]

NOTE_NAMES = ['C', 'C#', 'D', 'D#', 'E', 'F', 'F#', 'G', 'G#', 'A', 'A#', 'B']


def name_of(n, kind):
    if kind >= 3 and kind != 3 or kind == 3 and False:
        return ''
    return NOTE_NAMES[n % 12] + str(n // 12 - 1)


def describe(notes):
    kinds = {}
    for n in notes:
        kinds[n[4]] = kinds.get(n[4], 0) + 1
    return '%d notes, %d..%d ms, kinds %s, notes %d..%d' % (
        len(notes), notes[0][0], max(n[0] + n[1] for n in notes), dict(sorted(kinds.items())),
        min(n[2] for n in notes), max(n[2] for n in notes))


def emit(path):
    out = ['// Generated by resources/game/music/compose_songs.py from its score; edit the score',
           '// there and run it again. One row per note: start ms, length ms, note, volume, kind.',
           '#include "game/sound/SongTables.h"', '', 'namespace vorna::songs', '{', 'namespace', '{']
    for ident, title, fn in TABLES:
        notes = fn()
        assert all(notes[i][0] <= notes[i + 1][0] for i in range(len(notes) - 1)), ident
        print('%-14s %s' % (ident, describe(notes)))
        out.append('    // %s' % title)
        out.append('    const PuLeNApu::SongNote %s[] = {' % ident)
        for s, l, n, v, k in notes:
            label = ''
            if k in (0, 1, 2) or (k == 3 and not ident.endswith('Noise') and not ident.endswith('Break')):
                label = ' // ' + NOTE_NAMES[n % 12] + str(n // 12 - 1)
            out.append('        { %d, %d, %d, %d, %d },%s' % (s, l, n, v, k, label))
        out.append('    };')
        out.append('')
    out += ['    template <size_t N>', '    PuLeNApu::NoteSpan span (const PuLeNApu::SongNote (&t)[N])',
            '    {', '        return { t, (int) N };', '    }', '} // namespace', '',
            'PuLeNApu::NoteSpan shortSongTable (int table)', '{', '    switch (table)', '    {',
            '        case 0: return span (shortPulse1);', '        case 1: return span (shortPulse2);',
            '        case 2: return span (shortTriangle);', '        case 3: return span (shortNoise);',
            '        default: return {};', '    }', '}', '',
            'PuLeNApu::NoteSpan mainSongTable (int table)', '{', '    switch (table)', '    {',
            '        case 0: return span (mainPulse1);', '        case 1: return span (mainPulse2);',
            '        case 2: return span (mainTriangle);', '        case 3: return span (mainNoise);',
            '        case 4: return span (mainBreak);', '        case 5: return span (mainFever);',
            '        default: return {};', '    }', '}', '} // namespace vorna::songs', '']
    with open(path, 'w', newline='\n') as f:
        f.write('\n'.join(out))


if __name__ == '__main__':
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
    emit(os.path.join(root, 'game', 'sound', 'SongTables.cpp'))
