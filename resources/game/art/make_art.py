#!/usr/bin/python3
"""Writes the game's sprite and character pictures from the text sources beside this script.

    /usr/bin/python3 resources/game/art/make_art.py [output folder]

The output folder defaults to resources/game/embed. Sources (*.txt here and in characters/) hold
palettes and pixel grids; see README.md for the format. Running it twice gives identical bytes.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import imagefiles  # noqa: E402

CHARACTER_KEYS = ["tabizuki", "oji", "neko", "pano", "honya", "succer", "melody", "rufo"]
FACINGS = ["front", "back", "left", "right"]
PORTRAIT_ROWS = 20
PORTRAIT_SCALE = 32  # 20 rows become 640 px; 9 to 15 columns give widths of 288 to 480
KEEP = ","
CLEAR = "."


class Sprite:
    def __init__(self, name, palette, rows):
        self.name = name
        self.palette = palette  # char -> (r, g, b) or None for transparent
        self.rows = [list(r) for r in rows]

    @property
    def width(self):
        return len(self.rows[0])

    @property
    def height(self):
        return len(self.rows)

    def copy(self, name):
        return Sprite(name, dict(self.palette), self.rows)

    def rgba(self):
        out = []
        for row in self.rows:
            line = []
            for ch in row:
                colour = self.palette[ch]
                line.append((0, 0, 0, 0) if colour is None else colour + (255,))
            out.append(line)
        return out


PALETTES = {}


def parse_sources(paths):
    palettes = PALETTES
    sprites = {}
    for path in paths:
        with open(path, encoding="utf-8") as f:
            lines = [ln.rstrip("\n") for ln in f]
        blocks, block = [], []
        for ln in lines:
            if ln.strip().startswith("#"):
                continue
            if not ln.strip():
                if block:
                    blocks.append(block)
                    block = []
                continue
            block.append(ln.rstrip())
        if block:
            blocks.append(block)
        for block in blocks:
            head = block[0].split()
            where = "%s: %s" % (os.path.relpath(path, HERE), block[0])
            if head[0] == "palette":
                pal = {}
                for ln in block[1:]:
                    parts = ln.split()
                    key, value = parts[0], parts[1]
                    if len(key) != 1 or key in (KEEP, CLEAR):
                        raise SystemExit("%s: bad palette key %r" % (where, key))
                    pal[key] = (int(value[0:2], 16), int(value[2:4], 16), int(value[4:6], 16))
                palettes[head[1]] = pal
            elif head[0] == "sprite":
                pal = {CLEAR: None}
                for name in head[2].split("+"):
                    pal.update(palettes[name])
                rows = [ln.strip() for ln in block[1:]]
                check_rows(where, rows, pal)
                sprites[head[1]] = Sprite(head[1], pal, rows)
            elif head[0] == "derive":
                sprites[head[1]] = derive(where, head, block[1:], sprites, palettes)
            else:
                raise SystemExit("%s: unknown block" % where)
    return sprites


def check_rows(where, rows, pal):
    if not rows or any(len(r) != len(rows[0]) for r in rows):
        raise SystemExit("%s: rows of unequal length" % where)
    for r in rows:
        for ch in r:
            if ch not in pal:
                raise SystemExit("%s: colour %r not in the palette" % (where, ch))


def derive(where, head, patch, sprites, palettes):
    """derive NAME from BASE [op ...]; ops apply in order, then the patch rows (',' keeps a pixel)."""
    if head[2] != "from":
        raise SystemExit("%s: expected 'from'" % where)
    s = sprites[head[3]].copy(head[1])
    ops = head[4:]
    i = 0
    while i < len(ops):
        op = ops[i]
        if op == "mirror":
            s.rows = [list(reversed(r)) for r in s.rows]
        elif op == "flip":
            s.rows = list(reversed(s.rows))
        elif op == "rot90":  # clockwise
            s.rows = [list(col) for col in zip(*reversed(s.rows))]
        elif op == "rot270":
            s.rows = [list(col) for col in reversed(list(zip(*s.rows)))]
        elif op == "shift":
            dx, dy = int(ops[i + 1]), int(ops[i + 2])
            i += 2
            w, h = s.width, s.height
            rows = [[CLEAR] * w for _ in range(h)]
            for y in range(h):
                for x in range(w):
                    if 0 <= x - dx < w and 0 <= y - dy < h:
                        rows[y][x] = s.rows[y - dy][x - dx]
            s.rows = rows
        elif op == "recolour":
            mapping = dict(pair.split(">") for pair in ops[i + 1].split(","))
            i += 1
            s.rows = [[mapping.get(ch, ch) for ch in r] for r in s.rows]
        elif op == "palette":
            for name in ops[i + 1].split("+"):
                s.palette.update(palettes[name])
            i += 1
        else:
            raise SystemExit("%s: unknown operation %r" % (where, op))
        i += 1
    if patch:
        start = 0
        if patch[0].split()[0] == "at":
            start = int(patch[0].split()[1])
            patch = patch[1:]
        patch = [p.strip() for p in patch]
        if start + len(patch) > s.height or any(len(p) != s.width for p in patch):
            raise SystemExit("%s: patch does not fit" % where)
        for dy, prow in enumerate(patch):
            for x, ch in enumerate(prow):
                if ch != KEEP:
                    if ch not in s.palette:
                        raise SystemExit("%s: colour %r not in the palette" % (where, ch))
                    s.rows[start + dy][x] = ch
    return s


def gif_bytes(sprite, background=None):
    """With background None the transparent pixels get index 0 and the transparency flag;
    otherwise they are painted in the background colour and the file has no transparency."""
    colours = [background or (255, 255, 255)]
    index = {CLEAR: 0}
    for ch in sprite.palette:  # palette declaration order keeps indices stable between runs
        colour = sprite.palette[ch]
        if colour is None or not any(ch in r for r in sprite.rows):
            continue
        if colour in colours and (background is not None or colours.index(colour) > 0):
            index[ch] = colours.index(colour)
        else:
            colours.append(colour)
            index[ch] = len(colours) - 1
    pixels = [index[ch] for r in sprite.rows for ch in r]
    return imagefiles.gif89a(sprite.width, sprite.height, colours, pixels,
                             0 if background is None else None)


def png_bytes(sprite, scale=1):
    rows = []
    for row in sprite.rgba():
        line = [px for px in row for _ in range(scale)]
        rows.extend([line] * scale)
    return imagefiles.png_rgba(sprite.width * scale, sprite.height * scale, rows)


def portrait(sprite):
    """The character picture: the front sprite cropped to its columns, standing on a soft floor
    shadow in a 20-row frame, later scaled up by a whole number."""
    cols = [x for x in range(sprite.width) if any(sprite.palette[r[x]] is not None for r in sprite.rows)]
    left, right = cols[0], cols[-1]
    width = max(9, right - left + 1)
    if width > 15:
        raise SystemExit("%s is too wide for a character picture" % sprite.name)
    pad = (width - (right - left + 1)) // 2
    s = sprite.copy(sprite.name + "_portrait")
    rows = [[CLEAR] * width for _ in range(PORTRAIT_ROWS)]
    for y in range(sprite.height):
        for x in range(left, right + 1):
            rows[y + 2][x - left + pad] = sprite.rows[y][x]
    for x in range(1, width - 1):
        rows[18][x] = "1"
        if 1 < x < width - 2 and s.palette[rows[17][x]] is None:
            rows[17][x] = "1"
    s.rows = rows
    return s


def nine_slice(corner, width, height):
    """A panel picture from its top-left corner: edges repeat the corner's last column and row,
    the middle repeats its last pixel, the other corners are mirror images."""
    n = corner.width
    rows = [[CLEAR] * width for _ in range(height)]
    for y in range(height):
        for x in range(width):
            cx = x if x < n else (width - 1 - x if x >= width - n else n - 1)
            cy = y if y < n else (height - 1 - y if y >= height - n else n - 1)
            rows[y][x] = corner.rows[cy][cx]
    s = corner.copy("tutorial_bubble")
    s.rows = rows
    return s


def medal(name, palettes, size, filled):
    """A round medal drawn from its geometry: a disc with a dark outline, a gold rim lit from the
    top left and a POS face; the empty medal is the same circle as a dotted grey outline."""
    pal = {CLEAR: None}
    for p in ("base", "gold"):
        pal.update(palettes[p])
    c = (size - 1) / 2.0
    r = size / 2.0

    def inside(x, y, radius):
        return (x - c) ** 2 + (y - c) ** 2 <= radius ** 2

    rows = [[CLEAR] * size for _ in range(size)]
    ring = []
    for y in range(size):
        for x in range(size):
            if not inside(x, y, r):
                continue
            edge = any(not (0 <= x + dx < size and 0 <= y + dy < size) or not inside(x + dx, y + dy, r)
                       for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
            if edge:
                ring.append((x, y))
                rows[y][x] = "o"
            elif not filled:
                continue
            elif not inside(x, y, r - (2 if size > 16 else 1.2)):
                rows[y][x] = "l" if (x - c) + (y - c) < -2 else "G"  # rim
            elif size > 16 and not inside(x, y, r - 3.2):
                rows[y][x] = "G" if (x - c) + (y - c) < 0 else "l"   # engraved inner ring
            else:
                rows[y][x] = "g"
    if not filled:
        # Every other pixel of the outline, in order round the circle, so the dots are even.
        import math
        ring.sort(key=lambda p: math.atan2(p[1] - c, p[0] - c))
        for i, (x, y) in enumerate(ring):
            rows[y][x] = "2" if i % 2 == 0 else CLEAR
    else:
        # The POS face: two eyes, blush, a shine at the top left.
        s = size / 28.0
        for ex in (int(round(c - 4 * s)), int(round(c + 3 * s))):
            for ey in range(int(round(c - 3 * s)), int(round(c + 1 * s))):
                rows[ey][ex] = "o"
                if size > 16:
                    rows[ey][ex + 1] = "o"
        if size > 16:
            for bx in (int(round(c - 7 * s)), int(round(c + 6 * s))):
                rows[int(round(c + 3 * s))][bx] = "k"
                rows[int(round(c + 3 * s))][bx + 1] = "k"
            for x, y in ((7, 8), (8, 7), (9, 6), (7, 9), (10, 6)):
                rows[y][x] = "w"
        else:
            rows[3][3] = "w"
    return Sprite(name, pal, ["".join(rw) for rw in rows])


def dotted_outline(sprite, name):
    """Every other pixel of a round sprite's outer outline, in order round its centre, in grey."""
    import math
    w, h = sprite.width, sprite.height
    c = ((w - 1) / 2.0, (h - 1) / 2.0)

    def clear(x, y):
        return not (0 <= x < w and 0 <= y < h) or sprite.palette[sprite.rows[y][x]] is None

    ring = [(x, y) for y in range(h) for x in range(w)
            if not clear(x, y) and any(clear(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))]
    ring.sort(key=lambda p: math.atan2(p[1] - c[1], p[0] - c[0]))
    s = sprite.copy(name)
    s.rows = [[CLEAR] * w for _ in range(h)]
    for i, (x, y) in enumerate(ring):
        if i % 2 == 0:
            s.rows[y][x] = "2"
    return s


def outputs(sprites, partial=False):
    """Every file this script owns: file name -> bytes. partial skips what is not drawn yet
    (for the preview while drawing); the real run needs every sprite."""
    files = {}
    sprites = dict(sprites)
    for name, size, filled in (("medal_gold", 28, True), ("medal_empty", 28, False)):
        sprites[name] = medal(name, PALETTES, size, filled)
    if "medal_mini_gold" in sprites:
        sprites["medal_mini_empty"] = dotted_outline(sprites["medal_mini_gold"], "medal_mini_empty")
    if partial:
        sprites = _Partial(sprites)
    for key in CHARACTER_KEYS:
        for facing in FACINGS:
            for n in (1, 2):
                name = "%s_%s%d" % (key, facing, n)
                try:
                    files[name + ".gif"] = gif_bytes(sprites[name])
                except _Missing:
                    pass
        try:
            files[key + ".png"] = png_bytes(portrait(sprites[key + "_front1"]), PORTRAIT_SCALE)
        except _Missing:
            pass
    for name in ["oni_s1", "oni_s2", "oni_s3", "oni_w1", "oni_w2", "oni_atk",
                 "pos_ground", "pos_air", "pos_land", "pos_held", "pos_king_ground", "pos_king_air",
                 "posflip1", "posflip2", "posflip3", "posflip4", "posflip5",
                 "nyoki1", "nyoki2", "nyoki3", "nyoki4", "nyoki5", "nyoki6", "nyoki7",
                 "dust1", "dust2", "dust3", "dust4", "dust5", "dust6", "pos_peek",
                 "kingpos1", "kingpos2", "crown", "vevore1", "vevore2",
                 "poschibi", "poschibi_white", "poschibi_t2", "poschibi_t3",
                 "medal_gold", "medal_empty", "medal_mini_gold", "medal_mini_empty"]:
        try:
            files[name + ".png"] = png_bytes(sprites[name])
        except _Missing:
            pass
    for name in ["star_blue", "star_orange", "star_pink"]:
        try:
            files[name + ".gif"] = gif_bytes(sprites[name], background=(255, 255, 255))
        except _Missing:
            pass
    try:
        files["tutorial_bubble.png"] = png_bytes(nine_slice(sprites["bubble_corner"], 144, 32))
    except _Missing:
        pass
    return files


class _Partial(dict):
    def __getitem__(self, name):
        if name not in self:
            raise _Missing()
        return dict.__getitem__(self, name)


class _Missing(Exception):
    pass


def source_paths():
    paths = []
    for folder in (HERE, os.path.join(HERE, "characters")):
        paths += sorted(os.path.join(folder, f) for f in os.listdir(folder) if f.endswith(".txt"))
    # The shared palette comes first so every file can use it.
    paths.sort(key=lambda p: (os.path.basename(p) != "palette.txt", p))
    return paths


def write_all(out):
    os.makedirs(out, exist_ok=True)
    names = []
    for name, data in sorted(outputs(parse_sources(source_paths())).items()):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
        names.append(name)
    return names


def check():
    """Generates into a temporary folder and compares byte for byte with the committed files."""
    import tempfile
    committed = os.path.join(HERE, "..", "embed")
    with tempfile.TemporaryDirectory() as tmp:
        names = write_all(tmp)
        bad = []
        for name in names:
            with open(os.path.join(tmp, name), "rb") as f:
                fresh = f.read()
            try:
                with open(os.path.join(committed, name), "rb") as f:
                    old = f.read()
            except OSError:
                old = None
            if old != fresh:
                bad.append(name)
    for name in bad:
        print("differs from the generator's output: resources/game/embed/" + name)
    print("%d files checked, %d differ" % (len(names), len(bad)))
    return 1 if bad else 0


def main():
    if sys.argv[1:] == ["--check"]:
        sys.exit(check())
    write_all(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "embed"))


if __name__ == "__main__":
    main()
