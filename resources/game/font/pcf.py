"""Reads X11 PCF bitmap fonts (the format Debian ships its bitmap fonts in).

Only what the typeface generator needs: font properties, per-glyph metrics and
bitmaps, and the encoding table, giving {code: Glyph} in the font's own encoding.
"""
import gzip
import struct

PCF_PROPERTIES = 1 << 0
PCF_METRICS = 1 << 2
PCF_BITMAPS = 1 << 3
PCF_BDF_ENCODINGS = 1 << 5
PCF_ACCELERATORS = 1 << 1
PCF_BDF_ACCELERATORS = 1 << 8

PCF_COMPRESSED_METRICS = 0x100


class Glyph:
    """One bitmap: rows of booleans, with its box relative to the baseline."""

    def __init__(self, width, left, ascent, descent, rows):
        self.width = width        # advance in pixels
        self.left = left          # left side bearing
        self.ascent = ascent      # rows above the baseline
        self.descent = descent    # rows below the baseline
        self.rows = rows          # list of lists of bool, top row first

    def pixels(self):
        """Set pixels as (x, y) with x from the origin, y up from the baseline (row above = 0)."""
        out = []
        for r, row in enumerate(self.rows):
            for c, on in enumerate(row):
                if on:
                    out.append((self.left + c, self.ascent - 1 - r))
        return out


def _format_struct(fmt):
    return '>' if fmt & 4 else '<'


class PcfFont:
    def __init__(self, path):
        opener = gzip.open if path.endswith('.gz') else open
        with opener(path, 'rb') as f:
            self.data = f.read()
        d = self.data
        if d[:4] != b'\x01fcp':
            raise ValueError('not a PCF font: ' + path)
        count = struct.unpack_from('<I', d, 4)[0]
        self.tables = {}
        for i in range(count):
            t, fmt, size, offset = struct.unpack_from('<IIII', d, 8 + 16 * i)
            self.tables[t] = (fmt, size, offset)
        self.properties = self._read_properties()
        self.metrics = self._read_metrics()
        self.bitmaps = self._read_bitmaps()
        self.encoding = self._read_encodings()

    def _read_properties(self):
        fmt, _, off = self.tables[PCF_PROPERTIES]
        d = self.data
        e = _format_struct(struct.unpack_from('<I', d, off)[0])
        n = struct.unpack_from(e + 'I', d, off + 4)[0]
        props = []
        p = off + 8
        for _ in range(n):
            name, is_string, value = struct.unpack_from(e + 'IBi', d, p)
            props.append((name, is_string, value))
            p += 9
        if n & 3:
            p += 4 - (n & 3)
        string_size = struct.unpack_from(e + 'I', d, p)[0]
        strings = d[p + 4:p + 4 + string_size]

        def s(o):
            return strings[o:strings.index(b'\0', o)].decode('latin-1')

        out = {}
        for name, is_string, value in props:
            out[s(name)] = s(value) if is_string else value
        return out

    def _read_metrics(self):
        fmt, _, off = self.tables[PCF_METRICS]
        d = self.data
        fmt = struct.unpack_from('<I', d, off)[0]
        e = _format_struct(fmt)
        out = []
        if fmt & PCF_COMPRESSED_METRICS:
            n = struct.unpack_from(e + 'H', d, off + 4)[0]
            p = off + 6
            for _ in range(n):
                lb, rb, w, a, de = (x - 0x80 for x in d[p:p + 5])
                out.append((lb, rb, w, a, de))
                p += 5
        else:
            n = struct.unpack_from(e + 'I', d, off + 4)[0]
            p = off + 8
            for _ in range(n):
                lb, rb, w, a, de, _attr = struct.unpack_from(e + 'hhhhhH', d, p)
                out.append((lb, rb, w, a, de))
                p += 12
        return out

    def _read_bitmaps(self):
        fmt, _, off = self.tables[PCF_BITMAPS]
        d = self.data
        fmt = struct.unpack_from('<I', d, off)[0]
        e = _format_struct(fmt)
        n = struct.unpack_from(e + 'I', d, off + 4)[0]
        offsets = struct.unpack_from(e + '%dI' % n, d, off + 8)
        sizes = struct.unpack_from(e + '4I', d, off + 8 + 4 * n)
        pad = 1 << (fmt & 3)                 # row padding in bytes
        msbit = bool(fmt & 8)
        base = off + 8 + 4 * n + 16
        blob = d[base:base + sizes[fmt & 3]]
        out = []
        for i in range(n):
            lb, rb, w, a, de = self.metrics[i]
            width = rb - lb
            height = a + de
            stride = ((width + 7) // 8 + pad - 1) // pad * pad
            rows = []
            for r in range(height):
                row = []
                start = offsets[i] + r * stride
                for c in range(width):
                    byte = blob[start + c // 8]
                    bit = (byte >> (7 - c % 8)) & 1 if msbit else (byte >> (c % 8)) & 1
                    row.append(bool(bit))
                rows.append(row)
            out.append(rows)
        return out

    def _read_encodings(self):
        fmt, _, off = self.tables[PCF_BDF_ENCODINGS]
        d = self.data
        fmt = struct.unpack_from('<I', d, off)[0]
        e = _format_struct(fmt)
        min2, max2, min1, max1, default = struct.unpack_from(e + '5H', d, off + 4)
        cols = max2 - min2 + 1
        rows = max1 - min1 + 1
        idx = struct.unpack_from(e + '%dH' % (cols * rows), d, off + 14)
        out = {}
        for r in range(rows):
            for c in range(cols):
                g = idx[r * cols + c]
                if g != 0xFFFF:
                    out[((min1 + r) << 8) | (min2 + c)] = g
        return out

    def glyph(self, code):
        """The glyph at a code of the font's own encoding, or None."""
        g = self.encoding.get(code)
        if g is None:
            return None
        lb, rb, w, a, de = self.metrics[g]
        return Glyph(w, lb, a, de, self.bitmaps[g])

    def charset(self):
        return '%s-%s' % (self.properties.get('CHARSET_REGISTRY', ''), self.properties.get('CHARSET_ENCODING', ''))
