// A small QR code maker for the phone panel: byte mode, error correction level M, versions 1 to 6
// (up to 106 bytes, enough for the phone address). Returns a square array of booleans (true dark),
// without the quiet zone, or null when the text does not fit.
(function (global) {
  'use strict';

  // Per version: data codewords per block, blocks, error-correction codewords per block,
  // and the second alignment-pattern position (0 for none).
  var VERSIONS = [null,
    { data: 16, blocks: 1, ecc: 10, align: 0 },
    { data: 28, blocks: 1, ecc: 16, align: 18 },
    { data: 44, blocks: 1, ecc: 26, align: 22 },
    { data: 32, blocks: 2, ecc: 18, align: 26 },
    { data: 43, blocks: 2, ecc: 24, align: 30 },
    { data: 27, blocks: 4, ecc: 16, align: 34 }];

  var EXP = [], LOG = [];
  (function () {
    var x = 1;
    for (var i = 0; i < 255; i++) { EXP[i] = x; LOG[x] = i; x <<= 1; if (x & 0x100) x ^= 0x11d; }
    for (i = 255; i < 512; i++) EXP[i] = EXP[i - 255];
  })();
  function mul(a, b) { return a && b ? EXP[LOG[a] + LOG[b]] : 0; }

  function generator(degree) {
    var g = [1];
    for (var i = 0; i < degree; i++) {
      var next = [];
      for (var j = 0; j <= g.length; j++) {
        var a = j < g.length ? g[j] : 0;
        var b = j > 0 ? mul(g[j - 1], EXP[i]) : 0;
        next.push(a ^ b);
      }
      g = next;
    }
    return g; // g[0] is the leading coefficient (1)
  }

  function remainder(data, degree) {
    var g = generator(degree), r = data.slice();
    for (var i = 0; i < degree; i++) r.push(0);
    for (i = 0; i < data.length; i++) {
      var c = r[i];
      if (!c) continue;
      for (var j = 0; j < g.length; j++) r[i + j] ^= mul(g[j], c);
    }
    return r.slice(data.length);
  }

  function utf8(text) {
    var out = [], s = unescape(encodeURIComponent(text));
    for (var i = 0; i < s.length; i++) out.push(s.charCodeAt(i));
    return out;
  }

  function codewords(bytes, v) {
    var info = VERSIONS[v], capacity = info.data * info.blocks, bits = [];
    function put(value, n) { for (var i = n - 1; i >= 0; i--) bits.push((value >>> i) & 1); }
    put(4, 4); put(bytes.length, 8);
    bytes.forEach(function (b) { put(b, 8); });
    for (var t = 0; t < 4 && bits.length < capacity * 8; t++) bits.push(0);
    while (bits.length % 8) bits.push(0);
    var data = [];
    for (var i = 0; i < bits.length; i += 8) {
      var byte = 0;
      for (var k = 0; k < 8; k++) byte = (byte << 1) | bits[i + k];
      data.push(byte);
    }
    for (var pad = 0; data.length < capacity; pad++) data.push(pad % 2 ? 0x11 : 0xec);
    var blocks = [], eccs = [];
    for (var b = 0; b < info.blocks; b++) {
      var block = data.slice(b * info.data, (b + 1) * info.data);
      blocks.push(block); eccs.push(remainder(block, info.ecc));
    }
    var out = [];
    for (i = 0; i < info.data; i++) for (b = 0; b < info.blocks; b++) out.push(blocks[b][i]);
    for (i = 0; i < info.ecc; i++) for (b = 0; b < info.blocks; b++) out.push(eccs[b][i]);
    return out;
  }

  function formatBits(mask) {
    var data = (0 << 3) | mask; // level M is 00
    var rem = data;
    for (var i = 0; i < 10; i++) rem = (rem << 1) ^ ((rem >>> 9) * 0x537);
    return ((data << 10) | rem) ^ 0x5412;
  }

  var MASKS = [
    function (x, y) { return (x + y) % 2 === 0; },
    function (x, y) { return y % 2 === 0; },
    function (x) { return x % 3 === 0; },
    function (x, y) { return (x + y) % 3 === 0; },
    function (x, y) { return (Math.floor(x / 3) + Math.floor(y / 2)) % 2 === 0; },
    function (x, y) { return (x * y) % 2 + (x * y) % 3 === 0; },
    function (x, y) { return ((x * y) % 2 + (x * y) % 3) % 2 === 0; },
    function (x, y) { return ((x + y) % 2 + (x * y) % 3) % 2 === 0; }];

  function build(v, words, mask) {
    var n = 17 + 4 * v, m = [], fixed = [];
    for (var y = 0; y < n; y++) { m.push(new Array(n).fill(false)); fixed.push(new Array(n).fill(false)); }
    function set(x, y, dark) { if (x >= 0 && y >= 0 && x < n && y < n) { m[y][x] = dark; fixed[y][x] = true; } }
    function finder(cx, cy) {
      for (var dy = -4; dy <= 4; dy++) for (var dx = -4; dx <= 4; dx++) {
        var d = Math.max(Math.abs(dx), Math.abs(dy));
        set(cx + dx, cy + dy, d !== 2 && d !== 4);
      }
    }
    finder(3, 3); finder(n - 4, 3); finder(3, n - 4);
    for (var i = 8; i < n - 8; i++) { set(i, 6, i % 2 === 0); set(6, i, i % 2 === 0); }
    var a = VERSIONS[v].align;
    if (a) for (var dy = -2; dy <= 2; dy++) for (var dx = -2; dx <= 2; dx++)
      set(a + dx, a + dy, Math.max(Math.abs(dx), Math.abs(dy)) !== 1);
    // Format information (written for real below) and the dark module.
    var f = formatBits(mask);
    for (i = 0; i <= 5; i++) set(8, i, (f >>> i) & 1);
    set(8, 7, (f >>> 6) & 1); set(8, 8, (f >>> 7) & 1); set(7, 8, (f >>> 8) & 1);
    for (i = 9; i < 15; i++) set(14 - i, 8, (f >>> i) & 1);
    for (i = 0; i < 8; i++) set(n - 1 - i, 8, (f >>> i) & 1);
    for (i = 8; i < 15; i++) set(8, n - 15 + i, (f >>> i) & 1);
    set(8, n - 8, true);
    for (y = 0; y < n; y++) for (var x = 0; x < n; x++) if (fixed[y][x]) m[y][x] = !!m[y][x];

    var bit = 0, total = words.length * 8;
    for (var right = n - 1; right >= 1; right -= 2) {
      if (right === 6) right = 5;
      for (var vert = 0; vert < n; vert++) {
        for (var j = 0; j < 2; j++) {
          x = right - j;
          var upward = ((right + 1) & 2) === 0;
          y = upward ? n - 1 - vert : vert;
          if (fixed[y][x]) continue;
          var dark = false;
          if (bit < total) { dark = ((words[bit >>> 3] >>> (7 - (bit & 7))) & 1) === 1; bit++; }
          m[y][x] = dark !== MASKS[mask](x, y);
        }
      }
    }
    return m;
  }

  function penalty(m) {
    var n = m.length, score = 0, x, y, run, dark = 0;
    for (var pass = 0; pass < 2; pass++) {
      for (y = 0; y < n; y++) {
        run = 1;
        for (x = 1; x <= n; x++) {
          var same = x < n && (pass ? m[x][y] === m[x - 1][y] : m[y][x] === m[y][x - 1]);
          if (same) run++; else { if (run >= 5) score += run - 2; run = 1; }
        }
        var line = '';
        for (x = 0; x < n; x++) line += (pass ? m[x][y] : m[y][x]) ? '1' : '0';
        var re = /(?=(10111010000|00001011101))/g;
        while (re.exec(line)) { score += 40; re.lastIndex++; }
      }
    }
    for (y = 0; y + 1 < n; y++) for (x = 0; x + 1 < n; x++) {
      var c = m[y][x];
      if (c === m[y][x + 1] && c === m[y + 1][x] && c === m[y + 1][x + 1]) score += 3;
    }
    for (y = 0; y < n; y++) for (x = 0; x < n; x++) if (m[y][x]) dark++;
    score += Math.floor(Math.abs(dark * 20 - n * n * 10) / (n * n)) * 10;
    return score;
  }

  function make(text) {
    var bytes = utf8(text);
    for (var v = 1; v <= 6; v++) {
      if (bytes.length + 2 > VERSIONS[v].data * VERSIONS[v].blocks) continue;
      var words = codewords(bytes, v), best = null, bestScore = 1e9;
      for (var mask = 0; mask < 8; mask++) {
        var m = build(v, words, mask), s = penalty(m);
        if (s < bestScore) { bestScore = s; best = m; }
      }
      return best;
    }
    return null;
  }

  global.MiniQr = { make: make };
})(window);
