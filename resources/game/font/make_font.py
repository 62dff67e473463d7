#!/usr/bin/python3
"""Builds the game's 10 x 13 pixel typeface and its compiled glyph tables.

    make_font.py [--out DIR] [--check] [--verify]

Writes, byte for byte the same on every run:
  resources/game/embed/PuLeN-DOT.otf    the typeface (CFF outlines, 1000 units per em)
  game/graphics/GlyphTables.cpp         the base, Chinese, Korean and Spanish glyph tables
With --out both files go into DIR instead (the reproducibility test compares them with the tree).
With --check nothing is written: it lists every character of the scene scripts and of the game's
code (its text tables and the painters' string literals, in all five languages) that no glyph
covers, and exits with status 1 when there is one. With --verify it builds both files into a temporary
folder and exits with status 1 unless they equal the tree's byte for byte.

Every glyph is a 10 x 13 grid of square pixels 100 units wide: pixel (row j, column k) covers
x = 100k .. 100k + 100 and y = 980 - 100j .. 1080 - 100j, so the game's rasteriser, which samples
the cell centres x = 50 + 100k, y = 1030 - 100j, reads back exactly the grid drawn here. The
advance is 100 x the glyph's advance in pixels.

Sources (their licence notices are in licenses/ next to this script):
  latin.txt, drawn.txt          drawn for this game: Latin letters and punctuation, the accents,
                                simplified Chinese forms and the few marks no bitmap font has
  M+ BITMAP FONTS, 10 dot       kana, kanji, CJK punctuation, full-width forms (xfonts-mplus)
  Baekmuk Gulim, 10 dot         Hangul syllables (xfonts-baekmuk)
The efont 10 and 12 dot Han glyphs (xfonts-efont-unicode) were checked against the cell and not
taken: at that size many of them lose strokes. The Latin drawing started from efont's 12 dot
Latin, stretched to the taller cell and redrawn by hand, so its notice is kept too.
"""
import argparse
import os
import sys

sys.dont_write_bytecode = True  # keep the source folder free of caches

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..', '..'))
sys.path.insert(0, HERE)

import pcf  # noqa: E402

ROWS, COLS = 13, 10
MPLUS = '/usr/share/fonts/X11/misc/mplus_j10r.pcf.gz'
BAEKMUK = '/usr/share/fonts/X11/75dpi/gulim10.pcf.gz'
SCRIPTS = {'ja': 'hime_scenes.txt', 'en': 'hime_scenes_en.txt', 'zh': 'hime_scenes_zh.txt',
           'ko': 'hime_scenes_ko.txt', 'es': 'hime_scenes_es.txt'}

# A fixed date (2026-01-01) in the head table keeps the file identical between runs.
FIXED_TIME = 3850070400


# ---------------------------------------------------------------------------------------------
# Glyph sources

def read_drawn(path):
    """Glyphs of a drawing file: {code point: (advance, [13 row masks])}."""
    out = {}
    lines = open(path, encoding='utf-8').read().split('\n')
    i = 0
    while i < len(lines):
        line = lines[i]
        if line.startswith('U+'):
            head = line.split()
            cp = int(head[0][2:], 16)
            adv = int(head[-1])
            rows = []
            for r in lines[i + 1:i + 1 + ROWS]:
                if len(r) > COLS or any(c not in '.#' for c in r):
                    raise ValueError('%s: bad row %r of U+%04X' % (path, r, cp))
                rows.append(sum(1 << k for k, c in enumerate(r) if c == '#'))
            if len(rows) != ROWS:
                raise ValueError('%s: U+%04X needs %d rows' % (path, cp, ROWS))
            if cp in out:
                raise ValueError('%s: U+%04X drawn twice' % (path, cp))
            out[cp] = (adv, rows)
            i += 1 + ROWS
        else:
            i += 1
    return out


def from_bitmap(glyph):
    """A bitmap-font glyph on our grid: its baseline lies between rows 10 and 11."""
    rows = [0] * ROWS
    for x, y in glyph.pixels():
        row = 10 - y
        if not (0 <= row < ROWS and 0 <= x < COLS):
            return None  # does not fit the cell: not taken
        rows[row] |= 1 << x
    return rows


def jis_code(ch):
    try:
        b = ch.encode('euc_jp')
    except UnicodeEncodeError:
        return None
    if len(b) != 2 or b[0] < 0xA1:
        return None
    return ((b[0] & 0x7F) << 8) | (b[1] & 0x7F)


def mplus_glyphs():
    """Kana, symbols, full-width forms and kanji of JIS X 0208 from M+ 10 dot.

    Kanji: the first level, and second-level ones that simplified Chinese also writes."""
    font = pcf.PcfFont(MPLUS)
    out = {}
    for code in sorted(font.encoding):
        hi, lo = code >> 8, code & 0xFF
        row = hi - 0x20
        if row > 47:
            try:
                bytes([hi | 0x80, lo | 0x80]).decode('euc_jp').encode('gb2312')
            except UnicodeError:
                continue
        if 8 < row < 16:
            continue
        try:
            ch = bytes([hi | 0x80, lo | 0x80]).decode('euc_jp')
        except UnicodeDecodeError:
            continue
        if len(ch) != 1:
            continue
        rows = from_bitmap(font.glyph(code))
        if rows is not None:
            out[ord(ch)] = (10, rows)
    # JIS has one horizontal bar for both dashes.
    if 0x2015 in out:
        out.setdefault(0x2014, out[0x2015])
    return out


def hangul_glyphs():
    """The 2,350 Hangul syllables of KS X 1001 from Baekmuk Gulim 10 dot."""
    font = pcf.PcfFont(BAEKMUK)
    out = {}
    for code in sorted(font.encoding):
        try:
            ch = bytes([(code >> 8) | 0x80, (code & 0xFF) | 0x80]).decode('euc_kr')
        except UnicodeDecodeError:
            continue
        if len(ch) != 1 or not (0xAC00 <= ord(ch) <= 0xD7A3 or 0x3131 <= ord(ch) <= 0x318E):
            continue
        rows = from_bitmap(font.glyph(code))
        if rows is not None:
            out[ord(ch)] = (10, rows)
    return out


# Accent marks over small letters (rows 3..4) and capitals (rows 1..2), centred on the letter.
ACCENTS = {
    'grave': ['#.', '.#'],
    'acute': ['.#', '#.'],
    'circumflex': ['.#.', '#.#'],
    'tilde': ['.#.#', '#.#.'],
    'diaeresis': ['#.#', '...'],
    'ring': ['.#.', '#.#', '.#.'],
}
COMPOSED = {
    'À': ('A', 'grave'), 'Á': ('A', 'acute'), 'Â': ('A', 'circumflex'), 'Ã': ('A', 'tilde'),
    'Ä': ('A', 'diaeresis'), 'È': ('E', 'grave'), 'É': ('E', 'acute'), 'Ê': ('E', 'circumflex'),
    'Ë': ('E', 'diaeresis'), 'Ì': ('I', 'grave'), 'Í': ('I', 'acute'), 'Î': ('I', 'circumflex'),
    'Ï': ('I', 'diaeresis'), 'Ñ': ('N', 'tilde'), 'Ò': ('O', 'grave'), 'Ó': ('O', 'acute'),
    'Ô': ('O', 'circumflex'), 'Õ': ('O', 'tilde'), 'Ö': ('O', 'diaeresis'), 'Ù': ('U', 'grave'),
    'Ú': ('U', 'acute'), 'Û': ('U', 'circumflex'), 'Ü': ('U', 'diaeresis'), 'Ý': ('Y', 'acute'),
    'à': ('a', 'grave'), 'á': ('a', 'acute'), 'â': ('a', 'circumflex'), 'ã': ('a', 'tilde'),
    'ä': ('a', 'diaeresis'), 'å': ('a', 'ring'), 'è': ('e', 'grave'), 'é': ('e', 'acute'),
    'ê': ('e', 'circumflex'), 'ë': ('e', 'diaeresis'), 'ì': ('ı', 'grave'), 'í': ('ı', 'acute'),
    'î': ('ı', 'circumflex'), 'ï': ('ı', 'diaeresis'), 'ñ': ('n', 'tilde'), 'ò': ('o', 'grave'),
    'ó': ('o', 'acute'), 'ô': ('o', 'circumflex'), 'õ': ('o', 'tilde'), 'ö': ('o', 'diaeresis'),
    'ù': ('u', 'grave'), 'ú': ('u', 'acute'), 'û': ('u', 'circumflex'), 'ü': ('u', 'diaeresis'),
    'ý': ('y', 'acute'), 'ÿ': ('y', 'diaeresis'),
}


def compose_accents(glyphs):
    out = {}
    for ch, (base, accent) in COMPOSED.items():
        adv, rows = glyphs[ord(base)]
        rows = list(rows)
        ink = [k for k in range(COLS) if any(r >> k & 1 for r in rows)]
        mark = ACCENTS[accent]
        width = len(mark[0])
        left = (min(ink) + max(ink) + 1 - width) // 2
        left = max(0, left)
        top = 1 if base.isupper() else 3
        if accent == 'ring' and not base.isupper():
            top = 2
        for i, line in enumerate(mark):
            for c, v in enumerate(line):
                if v == '#':
                    rows[top + i] |= 1 << (left + c)
        out[ord(ch)] = (adv, rows)
    return out


def dakuten(glyphs):
    """Voiced kana that JIS X 0208 lacks: the plain kana with the two voicing ticks."""
    out = {}
    for voiced, plain in (('ゔ', 'う'), ('ヷ', 'ワ'), ('ヸ', 'ヰ'), ('ヹ', 'ヱ'), ('ヺ', 'ヲ')):
        adv, rows = glyphs[ord(plain)]
        rows = list(rows)
        # The ticks sit in rows 2..3, over the top right corner, with a clear pixel around them.
        for r in (1, 2, 3, 4):
            rows[r] &= ~(0b1111 << 6)
        for r, c in ((2, 6), (3, 7), (2, 8), (3, 9)):
            rows[r] |= 1 << c
        out[ord(voiced)] = (adv, rows)
    return out


def all_glyphs():
    glyphs = {}
    glyphs.update(hangul_glyphs())
    glyphs.update(mplus_glyphs())
    glyphs.update(dakuten(glyphs))
    latin = read_drawn(os.path.join(HERE, 'latin.txt'))
    glyphs.update(latin)
    # Dotless i carries the accents of i.
    adv, rows = latin[ord('i')]
    glyphs[0x131] = (adv, [0, 0, 0, 0] + rows[4:])
    glyphs.update(compose_accents(glyphs))
    glyphs.update(read_drawn(os.path.join(HERE, 'drawn.txt')))
    glyphs[0x20] = (5, [0] * ROWS)
    glyphs[0x3000] = (10, [0] * ROWS)
    glyphs[0xA0] = (5, [0] * ROWS)
    return glyphs


# ---------------------------------------------------------------------------------------------
# Tables

BASE_KANJI = '名場姫救楽登私腹面鬼'


def base_set():
    cps = list(range(0x20, 0x7F)) + [0x2026, 0x266A, 0x3000, 0x3001, 0x3002, 0x300C, 0x300D, 0x301C]
    cps += list(range(0x3041, 0x3095)) + list(range(0x30A1, 0x30FD))
    cps += [ord(c) for c in BASE_KANJI] + [0xFF01, 0xFF08, 0xFF09, 0xFF1F]
    return sorted(cps)


ZH_FIXED = [0x2014, 0x201C, 0x201D, 0x2026, 0x266A, 0x3001, 0x3002, 0x300A, 0x300B,
            0xFF01, 0xFF08, 0xFF09, 0xFF0C, 0xFF1A, 0xFF1B, 0xFF1F]
KO_FIXED = [0x2026, 0x266A, 0x300E, 0x300F, 0xFF08, 0xFF09]
ES_FIXED = [0xA1, 0xBF]


def script_text(lang):
    path = os.path.join(ROOT, 'resources', 'game', 'embed', SCRIPTS[lang])
    if not os.path.exists(path):
        return ''
    return open(path, encoding='utf-8').read()


def script_chars(lang):
    """Characters a script shows: everything but line breaks and other control characters."""
    return sorted({ord(c) for c in script_text(lang) if ord(c) >= 0x20 and c not in '\ufeff'})


# ---------------------------------------------------------------------------------------------
# Texts the code draws: every string literal of the game's sources (the interface-text table of
# five languages, the painters' words, the scene code's lines). Comments are skipped; literals
# that are never drawn only add characters that have glyphs anyway.

CODE_FOLDER = 'game'
CODE_SKIP = {'GlyphTables.cpp'}  # generated from the glyphs themselves
SIMPLE_ESCAPES = {'n': 10, 't': 9, 'r': 13, 'a': 7, 'b': 8, 'f': 12, 'v': 11, '\\': 92, '"': 34,
                  "'": 39, '?': 63}


def cpp_string_literals(src):
    """(offset, bytes) of each string literal of a C++ source, escapes decoded; adjacent pieces
    stay apart, which is safe because a character's UTF-8 bytes are never split between them."""
    out = []
    i, n = 0, len(src)
    while i < n:
        c = src[i]
        if src.startswith('//', i):
            j = src.find('\n', i)
            i = n if j < 0 else j
        elif src.startswith('/*', i):
            j = src.find('*/', i + 2)
            i = n if j < 0 else j + 2
        elif c == "'":
            if i > 0 and (src[i - 1].isalnum() or src[i - 1] == '_'):
                i += 1  # a digit separator (1'000) or a prefix's quote is not a character literal
                continue
            j = i + 1
            while j < n and src[j] != "'":
                j += 2 if src[j] == '\\' else 1
            i = j + 1
        elif c == '"':
            k = i
            while k > 0 and (src[k - 1].isalnum() or src[k - 1] == '_'):
                k -= 1
            if src[k:i].endswith('R'):
                opening = src.index('(', i)
                delimiter = src[i + 1:opening]
                end = src.index(')' + delimiter + '"', opening)
                out.append((i, src[opening + 1:end].encode('utf-8')))
                i = end + len(delimiter) + 2
                continue
            j = i + 1
            buf = bytearray()
            while src[j] != '"':
                if src[j] != '\\':
                    buf += src[j].encode('utf-8')
                    j += 1
                    continue
                e = src[j + 1]
                if e == 'x':
                    h = j + 2
                    while h < n and src[h] in '0123456789abcdefABCDEF':
                        h += 1
                    buf.append(int(src[j + 2:h], 16) & 0xFF)
                    j = h
                elif e in 'uU':
                    digits = 4 if e == 'u' else 8
                    buf += chr(int(src[j + 2:j + 2 + digits], 16)).encode('utf-8')
                    j += 2 + digits
                elif e in '01234567':
                    h = j + 1
                    while h < j + 4 and src[h] in '01234567':
                        h += 1
                    buf.append(int(src[j + 1:h], 8) & 0xFF)
                    j = h
                else:
                    buf.append(SIMPLE_ESCAPES.get(e, ord(e)))
                    j += 2
            out.append((i, bytes(buf)))
            i = j + 1
        else:
            i += 1
    return out


def code_texts():
    """{code point: first place it is drawn from ("file:line")} over the game's sources."""
    places = {}
    top = os.path.join(ROOT, CODE_FOLDER)
    for folder, dirs, files in os.walk(top):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(('.cpp', '.h')) or name in CODE_SKIP:
                continue
            path = os.path.join(folder, name)
            src = open(path, encoding='utf-8').read()
            for offset, data in cpp_string_literals(src):
                where = '%s:%d' % (os.path.relpath(path, ROOT), src.count('\n', 0, offset) + 1)
                try:
                    text = data.decode('utf-8')
                except UnicodeDecodeError:
                    raise ValueError('%s: a string literal that is not UTF-8' % where)
                for ch in text:
                    if ord(ch) >= 0x20 and ch != '\ufeff':
                        places.setdefault(ord(ch), where)
    return places


def is_chinese_han(cp):
    if not (0x3400 <= cp <= 0x9FFF):
        return False
    try:
        chr(cp).encode('gb2312')
        return True
    except UnicodeEncodeError:
        return False


def is_hangul(cp):
    return 0xAC00 <= cp <= 0xD7A3 or 0x3131 <= cp <= 0x318E


def tables(glyphs, code=None):
    code = code_texts() if code is None else code
    base = base_set()
    in_base = set(base)
    zh_code = {c for c in code if is_chinese_han(c)}
    ko_code = {c for c in code if is_hangul(c)}
    zh = sorted(set(ZH_FIXED) | {c for c in set(script_chars('zh')) | zh_code if c not in in_base and c in glyphs})
    ko = sorted(set(KO_FIXED) | {c for c in set(script_chars('ko')) | ko_code if c not in in_base and c in glyphs})
    return {'base': base, 'zh': zh, 'ko': ko, 'es': ES_FIXED}


def missing(glyphs, code=None):
    """Characters of the scripts and of the code's texts that neither a table nor the typeface
    can show: {source: [code points]}, and the place of each code character."""
    code = code_texts() if code is None else code
    out = {}
    for lang in SCRIPTS:
        lack = [c for c in script_chars(lang) if c not in glyphs]
        if lack:
            out[lang] = lack
    lack = sorted(c for c in code if c not in glyphs)
    if lack:
        out['code'] = lack
    return out


def write_tables(path, glyphs, t):
    lines = [
        '// Generated by resources/game/font/make_font.py from the same glyphs as PuLeN-DOT.otf: do not edit.',
        '// Each record: code point, advance, 13 row masks (bit k = column k from the left).',
        '#include "game/graphics/GlyphTables.h"',
        '',
        'namespace vorna',
        '{',
        'namespace',
        '{',
    ]
    for name, cps in t.items():
        lines.append('constexpr Glyph %sData[] = {' % name)
        for cp in cps:
            adv, rows = glyphs[cp]
            ch = chr(cp)
            shown = ch if cp > 0x20 and ch not in '\\' and cp != 0x3000 else ''
            lines.append('    { 0x%04X, %d, { %s } },%s' % (cp, adv, ', '.join('0x%03X' % r for r in rows),
                                                         (' // ' + shown) if shown else ''))
        lines.append('};')
        lines.append('')
    lines.append('} // namespace')
    lines.append('')
    for name in t:
        lines.append('const std::span<const Glyph> %sGlyphs { %sData };' % (name, name))
    lines.append('} // namespace vorna')
    lines.append('')
    with open(path, 'w', encoding='utf-8', newline='\n') as f:
        f.write('\n'.join(lines))


# ---------------------------------------------------------------------------------------------
# Outlines

def contours(rows):
    """Closed outlines around the set pixels: outer edges counter-clockwise, holes clockwise."""
    edges = {}

    def add(a, b):
        if (b, a) in edges:
            del edges[(b, a)]
        else:
            edges[(a, b)] = True

    for j in range(ROWS):
        for k in range(COLS):
            if rows[j] >> k & 1:
                x0, x1 = 100 * k, 100 * k + 100
                y1 = 1080 - 100 * j
                y0 = y1 - 100
                add((x0, y0), (x1, y0))
                add((x1, y0), (x1, y1))
                add((x1, y1), (x0, y1))
                add((x0, y1), (x0, y0))
    starts = {}
    for a, b in edges:
        starts.setdefault(a, []).append(b)
    for v in starts.values():
        v.sort()
    loops = []
    while starts:
        first = min(starts)
        loop = [first]
        cur = first
        while True:
            nxt = starts[cur].pop(0)
            if not starts[cur]:
                del starts[cur]
            if nxt == first:
                break
            loop.append(nxt)
            cur = nxt
        # Drop the corners where the outline runs straight on.
        pts = []
        n = len(loop)
        for i in range(n):
            p, q, r = loop[i - 1], loop[i], loop[(i + 1) % n]
            if (p[0] == q[0] == r[0]) or (p[1] == q[1] == r[1]):
                continue
            pts.append(q)
        loops.append(pts)
    return loops


def build_font(glyphs, path):
    from fontTools.fontBuilder import FontBuilder
    from fontTools.pens.t2CharStringPen import T2CharStringPen

    cps = sorted(glyphs)
    names = ['.notdef'] + ['uni%04X' % cp if cp <= 0xFFFF else 'u%06X' % cp for cp in cps]
    cmap = {cp: names[i + 1] for i, cp in enumerate(cps)}
    charstrings = {}
    metrics = {}
    pen = T2CharStringPen(500, None)
    charstrings['.notdef'] = pen.getCharString()
    metrics['.notdef'] = (500, 0)
    for cp in cps:
        adv, rows = glyphs[cp]
        pen = T2CharStringPen(adv * 100, None)
        left = None
        for loop in contours(rows):
            pen.moveTo(loop[0])
            for p in loop[1:]:
                pen.lineTo(p)
            pen.closePath()
            lx = min(p[0] for p in loop)
            left = lx if left is None else min(left, lx)
        name = cmap[cp]
        charstrings[name] = pen.getCharString()
        metrics[name] = (adv * 100, left or 0)

    fb = FontBuilder(1000, isTTF=False)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap(cmap)
    notice = ('Copyright 2026 QUIRSO. Glyphs from M+ BITMAP FONTS (Koji Morishita, free use), '
              'Baekmuk Gulim (Copyright 1986-2002 Kim Jeong-Hwan) and /efont/ (BSD-3-Clause); '
              'see the licence notices shipped with the game.')
    fb.setupCFF('PuLeN-DOT', {'FullName': 'PuLeN DOT', 'FamilyName': 'PuLeN DOT', 'Weight': 'Regular',
                              'Notice': notice, 'Copyright': notice},
                charstrings, {})
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=1080, descent=-220, lineGap=0)
    # The source fonts' notices travel inside the font, as their licences ask of derived works.
    licences = '\n\n'.join(open(os.path.join(HERE, 'licenses', n), encoding='utf-8').read().strip()
                            for n in sorted(os.listdir(os.path.join(HERE, 'licenses'))))
    fb.setupNameTable({'familyName': 'PuLeN DOT', 'styleName': 'Regular', 'copyright': notice,
                       'licenseDescription': licences,
                       'uniqueFontIdentifier': 'PuLeN-DOT 1.0', 'fullName': 'PuLeN DOT',
                       'psName': 'PuLeN-DOT', 'version': 'Version 1.000'}, mac=False)
    fb.setupOS2(sTypoAscender=1080, sTypoDescender=-220, sTypoLineGap=0, usWinAscent=1080,
                usWinDescent=220, sxHeight=580, sCapHeight=880, achVendID='QRSO', fsType=0)
    fb.setupPost()
    head = fb.font['head']
    head.created = FIXED_TIME
    head.modified = FIXED_TIME
    head.fontRevision = 1.0
    fb.font.recalcTimestamp = False
    fb.save(path)


# ---------------------------------------------------------------------------------------------

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--out', help='write both files into this folder instead of the tree')
    ap.add_argument('--check', action='store_true', help='list the script characters nothing covers')
    ap.add_argument('--verify', action='store_true', help='compare a fresh build with the tree')
    args = ap.parse_args()

    glyphs = all_glyphs()
    code = code_texts()
    lack = missing(glyphs, code)
    for source, cps in lack.items():
        print('%s: %d characters without a glyph: %s' % (source, len(cps), ''.join(chr(c) for c in cps)))
        print('    ' + ' '.join('U+%04X' % c + (' (%s)' % code[c] if source == 'code' else '') for c in cps))
    if args.check:
        return 1 if lack else 0

    t = tables(glyphs, code)
    if args.verify:
        import filecmp
        import tempfile
        with tempfile.TemporaryDirectory() as tmp:
            build_font(glyphs, os.path.join(tmp, 'PuLeN-DOT.otf'))
            write_tables(os.path.join(tmp, 'GlyphTables.cpp'), glyphs, t)
            ok = True
            for made, tree in (('PuLeN-DOT.otf', os.path.join(ROOT, 'resources', 'game', 'embed', 'PuLeN-DOT.otf')),
                               ('GlyphTables.cpp', os.path.join(ROOT, 'game', 'graphics', 'GlyphTables.cpp'))):
                if not os.path.exists(tree) or not filecmp.cmp(os.path.join(tmp, made), tree, shallow=False):
                    print('%s differs from a fresh build: run resources/game/font/make_font.py' % tree)
                    ok = False
        return 0 if ok else 1
    if args.out:
        os.makedirs(args.out, exist_ok=True)
        font_path = os.path.join(args.out, 'PuLeN-DOT.otf')
        table_path = os.path.join(args.out, 'GlyphTables.cpp')
    else:
        font_path = os.path.join(ROOT, 'resources', 'game', 'embed', 'PuLeN-DOT.otf')
        table_path = os.path.join(ROOT, 'game', 'graphics', 'GlyphTables.cpp')
    os.makedirs(os.path.dirname(font_path), exist_ok=True)
    os.makedirs(os.path.dirname(table_path), exist_ok=True)
    build_font(glyphs, font_path)
    write_tables(table_path, glyphs, t)
    print('%d glyphs; tables: %s' % (len(glyphs), ', '.join('%s %d' % (k, len(v)) for k, v in t.items())))
    return 0


if __name__ == '__main__':
    sys.exit(main())
