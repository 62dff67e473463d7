// The coffee-break page: a shogi board against the computer, drawn on one canvas in a 195 x 398
// design, with the bridge the plug-in talks to (CBE) and the state it reads (CoffeeBreak.st).
(function () {
  'use strict';

  var W = 195, H = 398;
  var R = window.ShogiRules;
  var started = Date.now();
  var query = parseQuery(location.search);
  var SAVE_KEY = 'coffee-break-shogi-v1';

  var C = window.CoffeeBreak = {
    st: { show: query.show || 'shogi', phase: 'boot' },
    sound: { available: 'sound' in query, on: ('sound' in query) && !('cbemute' in query) },
    modes: { qa: 'qa' in query, floatingDemo: 'floating-demo' in query, direct: 'cbedirect' in query }
  };

  var game = {
    pos: R.newPosition(),
    selected: null,       // {from: index} or {drop: type}
    targets: [],          // legal moves of the selection
    pendingPromotion: null,
    last: null,           // last move, for the highlight
    result: '',
    message: '',
    check: false
  };
  var phone = { panel: false, url: '', matrix: null, mark: false, lines: [] };
  var readySent = false;
  var pointer = { down: false, x: 0, y: 0, downSquare: -1 };

  // ---------------------------------------------------------------------------------------
  // Layout in design units.
  var BOARD = { x: 7.5, y: 66, cell: 20 };
  var HAND_TOP = { y: 34, h: 26 };
  var HAND_BOTTOM = { y: 254, h: 26 };
  var BUTTONS = {
    sound: { x: 118, y: 3, w: 22, h: 20 },
    phone: { x: 143, y: 3, w: 22, h: 20 },
    close: { x: 168, y: 3, w: 22, h: 20 },
    fresh: { x: 10, y: 314, w: 84, h: 24, label: 'New game' },
    title: { x: 101, y: 314, w: 84, h: 24, label: 'Title' },
    yes: { x: 30, y: 214, w: 60, h: 26, label: 'Yes' },
    no: { x: 105, y: 214, w: 60, h: 26, label: 'No' },
    promote: { x: 30, y: 190, w: 60, h: 24, label: 'Promote' },
    keep: { x: 105, y: 190, w: 60, h: 24, label: 'Keep' },
    qrClose: { x: 158, y: 86, w: 20, h: 20 }
  };

  var GLYPH = { K: '\u738b', R: '\u98db', B: '\u89d2', G: '\u91d1', S: '\u9280', N: '\u6842', L: '\u9999', P: '\u6b69' };
  var GLYPH_UP = { R: '\u9f8d', B: '\u99ac', S: '\u5168', N: '\u572d', L: '\u674f', P: '\u3068' };
  var NAME = { K: 'King', R: 'Rook', B: 'Bishop', G: 'Gold', S: 'Silver', N: 'Knight', L: 'Lance', P: 'Pawn' };

  function parseQuery(search) {
    var out = {};
    (search || '').replace(/^\?/, '').split('&').forEach(function (part) {
      if (!part) return;
      var i = part.indexOf('=');
      var key = decodeURIComponent(i < 0 ? part : part.slice(0, i));
      out[key] = i < 0 ? '' : decodeURIComponent(part.slice(i + 1).replace(/\+/g, ' '));
    });
    return out;
  }

  function emit(name, payload) {
    try {
      var b = window.__JUCE__ && window.__JUCE__.backend;
      if (b && b.emitEvent) b.emitEvent(name, payload);
    } catch (e) {}
  }

  function ms() { return Date.now() - started; }

  function setPhase(p) {
    C.st.phase = p;
    if (!readySent && (p === 'play' || p === 'think' || p === 'over')) {
      readySent = true;
      emit('cbeReady', { show: C.st.show, phase: p, ms: ms() });
    }
    draw();
  }

  // ---------------------------------------------------------------------------------------
  // Saving: the game is kept across a restart or a closed window.
  function save() {
    try {
      if (C.st.phase === 'boot' || C.st.phase === 'ask') return;
      localStorage.setItem(SAVE_KEY, JSON.stringify({ pos: game.pos, last: game.last, result: game.result, sound: C.sound.on }));
    } catch (e) {}
  }
  function load() {
    try {
      var saved = JSON.parse(localStorage.getItem(SAVE_KEY) || 'null');
      if (saved && saved.pos && saved.pos.board && saved.pos.board.length === 81 && !saved.result) {
        game.pos = saved.pos;
        game.last = saved.last || null;
        return true;
      }
    } catch (e) {}
    return false;
  }
  window.addEventListener('pagehide', save);
  document.addEventListener('visibilitychange', function () { if (document.visibilityState === 'hidden') save(); });

  // ---------------------------------------------------------------------------------------
  // Sound: a short wooden click per move, off until asked for.
  var audio = null;
  function click(kind) {
    if (!C.sound.available || !C.sound.on) return;
    try {
      if (!audio) audio = new (window.AudioContext || window.webkitAudioContext)();
      if (audio.state === 'suspended') audio.resume();
      var t = audio.currentTime, o = audio.createOscillator(), g = audio.createGain();
      o.type = 'triangle';
      o.frequency.setValueAtTime(kind === 'capture' ? 520 : 380, t);
      o.frequency.exponentialRampToValueAtTime(120, t + 0.08);
      g.gain.setValueAtTime(0.25, t);
      g.gain.exponentialRampToValueAtTime(0.001, t + 0.1);
      o.connect(g); g.connect(audio.destination);
      o.start(t); o.stop(t + 0.12);
    } catch (e) {}
  }

  // ---------------------------------------------------------------------------------------
  // Play.
  function newGame() {
    game.pos = R.newPosition();
    game.selected = null; game.targets = []; game.pendingPromotion = null;
    game.last = null; game.result = ''; game.message = 'Your move'; game.check = false;
    setPhase('play');
  }

  function afterMove(mv, taken) {
    game.last = mv;
    click(taken ? 'capture' : 'move');
    var st = R.status(game.pos);
    game.check = st.check;
    if (st.over) {
      game.result = st.winner === 0 ? 'You win!' : 'The computer wins';
      game.message = game.result;
      setPhase('over');
      save();
      return;
    }
    if (game.pos.turn === 1) {
      game.message = st.check ? 'Check! Thinking...' : 'Thinking...';
      setPhase('think');
      setTimeout(computerMove, 350);
    } else {
      game.message = st.check ? 'Check! Your move' : 'Your move';
      setPhase('play');
    }
  }

  function computerMove() {
    if (C.st.phase !== 'think') return;
    var mv = R.chooseMove(game.pos, Math.random);
    if (!mv) { afterMove(null, null); return; }
    var r = R.play(game.pos, mv);
    game.pos = r.pos;
    afterMove(mv, r.taken);
  }

  function playerMove(mv) {
    var r = R.play(game.pos, mv);
    game.pos = r.pos;
    game.selected = null; game.targets = [];
    afterMove(mv, r.taken);
  }

  function select(sel) {
    game.selected = sel;
    var all = R.legalMoves(game.pos);
    game.targets = all.filter(function (m) {
      return sel.drop ? m.drop === sel.drop : m.from === sel.from;
    });
    if (game.targets.length === 0) { game.selected = null; }
    draw();
  }

  function tryMoveTo(square) {
    var options = game.targets.filter(function (m) { return m.to === square; });
    if (options.length === 0) return false;
    if (options.length === 1) { playerMove(options[0]); return true; }
    game.pendingPromotion = options; // both promoted and plain moves are possible: ask
    draw();
    return true;
  }

  // ---------------------------------------------------------------------------------------
  // Geometry.
  function squareAt(x, y) {
    var cx = Math.floor((x - BOARD.x) / BOARD.cell), cy = Math.floor((y - BOARD.y) / BOARD.cell);
    if (cx < 0 || cy < 0 || cx > 8 || cy > 8) return -1;
    return cy * 9 + cx;
  }
  function inside(b, x, y) { return x >= b.x && y >= b.y && x < b.x + b.w && y < b.y + b.h; }
  function handSlots(side) {
    var area = side === 0 ? HAND_BOTTOM : HAND_TOP, hand = game.pos.hands[side], slots = [], x = 10;
    R.HAND_ORDER.forEach(function (t) {
      if (!hand[t]) return;
      slots.push({ t: t, n: hand[t], x: x, y: area.y + 3, w: 24, h: 20 });
      x += 25;
    });
    return slots;
  }

  // ---------------------------------------------------------------------------------------
  // Input: mouse, touch and the phone's touches all arrive here in design units.
  function press(kind, x, y) {
    if (kind === 0) {
      pointer.down = true; pointer.x = x; pointer.y = y; pointer.downSquare = -1;
      onDown(x, y);
    } else if (kind === 2) {
      if (pointer.down) onUp(x, y);
      pointer.down = false;
    }
  }

  function onDown(x, y) {
    if (phone.panel) {
      if (inside(BUTTONS.qrClose, x, y)) { phone.panel = false; emit('cbePhoneQrClosed', {}); draw(); }
      return;
    }
    if (inside(BUTTONS.close, x, y)) { save(); emit('cbeClose', { show: C.st.show, from: C.st.phase, ms: ms() }); return; }
    if (inside(BUTTONS.phone, x, y)) { emit('cbePhone', {}); return; }
    if (C.sound.available && inside(BUTTONS.sound, x, y)) { C.sound.on = !C.sound.on; click('move'); draw(); return; }
    var phase = C.st.phase;
    if (phase === 'ask') {
      if (inside(BUTTONS.yes, x, y)) accept();
      else if (inside(BUTTONS.no, x, y)) emit('coffeeClose', { type: 'close' });
      return;
    }
    if (phase === 'boot') return;
    if (inside(BUTTONS.fresh, x, y)) { newGame(); save(); return; }
    if (inside(BUTTONS.title, x, y)) { save(); emit('cbeRestart', {}); return; }
    if (game.pendingPromotion) {
      var choice = inside(BUTTONS.promote, x, y) ? true : inside(BUTTONS.keep, x, y) ? false : null;
      if (choice !== null) {
        var mv = game.pendingPromotion.filter(function (m) { return m.promote === choice; })[0];
        game.pendingPromotion = null;
        if (mv) playerMove(mv);
      }
      return;
    }
    if (phase !== 'play') return;
    var sq = squareAt(x, y);
    if (sq >= 0) {
      if (game.selected && tryMoveTo(sq)) return;
      var q = game.pos.board[sq];
      if (q && q.s === 0) { select({ from: sq }); pointer.downSquare = sq; return; }
      game.selected = null; game.targets = []; draw();
      return;
    }
    var slots = handSlots(0);
    for (var i = 0; i < slots.length; i++) if (inside(slots[i], x, y)) { select({ drop: slots[i].t }); return; }
    game.selected = null; game.targets = []; draw();
  }

  function onUp(x, y) {
    // Dragging a piece onto a target square moves it as well.
    if (C.st.phase !== 'play' || !game.selected || pointer.downSquare < 0) return;
    var sq = squareAt(x, y);
    if (sq >= 0 && sq !== pointer.downSquare) tryMoveTo(sq);
  }

  function accept() {
    if (C.st.phase !== 'ask') return;
    if (load()) {
      var st = R.status(game.pos);
      game.check = st.check;
      game.message = 'Welcome back. Your move';
      if (game.pos.turn === 1) { game.message = 'Thinking...'; setPhase('think'); setTimeout(computerMove, 350); }
      else setPhase('play');
    } else newGame();
  }

  function toDesign(clientX, clientY) {
    var r = canvas.getBoundingClientRect();
    return { x: (clientX - r.left) * W / r.width, y: (clientY - r.top) * H / r.height };
  }

  // ---------------------------------------------------------------------------------------
  // Drawing.
  var canvas = document.getElementById('screen');
  var ctx = canvas.getContext('2d');
  var zoom = 1;

  function fit() {
    var z = parseFloat(query.cbezoom);
    if (query.cbefit === '1' || !(z > 0)) z = window.innerHeight / 398.05;
    zoom = Math.max(0.25, z || 1);
    var dpr = window.devicePixelRatio || 1;
    canvas.style.width = Math.round(W * zoom) + 'px';
    canvas.style.height = Math.round(H * zoom) + 'px';
    canvas.width = Math.round(W * zoom * dpr);
    canvas.height = Math.round(H * zoom * dpr);
    draw();
  }

  function roundRect(g, x, y, w, h, r) {
    g.beginPath();
    g.moveTo(x + r, y); g.lineTo(x + w - r, y); g.quadraticCurveTo(x + w, y, x + w, y + r);
    g.lineTo(x + w, y + h - r); g.quadraticCurveTo(x + w, y + h, x + w - r, y + h);
    g.lineTo(x + r, y + h); g.quadraticCurveTo(x, y + h, x, y + h - r);
    g.lineTo(x, y + r); g.quadraticCurveTo(x, y, x + r, y);
    g.closePath();
  }

  function button(g, b, label, active) {
    roundRect(g, b.x, b.y, b.w, b.h, 4);
    g.fillStyle = active ? '#f3d48b' : '#3b2a1d';
    g.fill();
    g.strokeStyle = '#c9a15c'; g.lineWidth = 1; g.stroke();
    g.fillStyle = active ? '#2b1a0e' : '#f6e6c4';
    g.font = 'bold 10px sans-serif'; g.textAlign = 'center'; g.textBaseline = 'middle';
    g.fillText(label, b.x + b.w / 2, b.y + b.h / 2 + 0.5);
  }

  function piece(g, cx, cy, size, q, side, highlight) {
    g.save();
    g.translate(cx, cy);
    if (side === 1) g.rotate(Math.PI);
    var w = size * 0.82, h = size * 0.92;
    g.beginPath();
    g.moveTo(0, -h / 2); g.lineTo(w / 2 * 0.78, -h / 2 + h * 0.2); g.lineTo(w / 2, h / 2);
    g.lineTo(-w / 2, h / 2); g.lineTo(-w / 2 * 0.78, -h / 2 + h * 0.2); g.closePath();
    g.fillStyle = highlight ? '#fff1b8' : '#f7dfa6';
    g.fill();
    g.strokeStyle = '#6b4a22'; g.lineWidth = 0.8; g.stroke();
    var up = q.p && GLYPH_UP[q.t];
    g.fillStyle = up ? '#c0271b' : '#1d130a';
    g.font = 'bold ' + Math.round(size * 0.55) + 'px "Noto Sans CJK JP", "Noto Sans CJK SC", sans-serif';
    g.textAlign = 'center'; g.textBaseline = 'middle';
    g.fillText(up ? GLYPH_UP[q.t] : (q.t === 'K' && side === 1 ? '\u7389' : GLYPH[q.t]), 0, h * 0.08);
    g.restore();
  }

  function drawHand(g, side) {
    var area = side === 0 ? HAND_BOTTOM : HAND_TOP;
    roundRect(g, 6, area.y, 183, area.h, 5);
    g.fillStyle = '#2a1d12'; g.fill();
    var slots = handSlots(side);
    if (slots.length === 0) {
      g.fillStyle = '#8d7656'; g.font = '9px sans-serif'; g.textAlign = 'left'; g.textBaseline = 'middle';
      g.fillText(side === 0 ? 'Your captures' : 'Computer\u2019s captures', 12, area.y + area.h / 2);
    }
    slots.forEach(function (s) {
      var sel = side === 0 && game.selected && game.selected.drop === s.t;
      piece(g, s.x + 10, s.y + 10, 19, { t: s.t, p: false }, side, sel);
      if (s.n > 1) {
        g.fillStyle = '#f3d48b'; g.font = 'bold 8px sans-serif'; g.textAlign = 'left'; g.textBaseline = 'middle';
        g.fillText(String(s.n), s.x + 18, s.y + 16);
      }
    });
  }

  function render(g, scale) {
    g.setTransform(scale, 0, 0, scale, 0, 0);
    // Background: dark roast with a warm glow.
    var grad = g.createLinearGradient(0, 0, 0, H);
    grad.addColorStop(0, '#1b120b'); grad.addColorStop(1, '#0d0805');
    g.fillStyle = grad; g.fillRect(0, 0, W, H);

    // Top bar.
    g.fillStyle = '#f3d48b'; g.font = 'bold 12px sans-serif'; g.textAlign = 'left'; g.textBaseline = 'middle';
    g.fillText('\u2615 Shogi', 8, 13);
    if (C.sound.available) button(g, BUTTONS.sound, C.sound.on ? '\u266a' : '\u00d7\u266a', C.sound.on);
    button(g, BUTTONS.phone, '\u260e', phone.panel || phone.mark);
    button(g, BUTTONS.close, '\u2715', false);
    if (phone.mark) {
      g.fillStyle = '#7ee081'; g.beginPath(); g.arc(BUTTONS.phone.x + BUTTONS.phone.w - 2, BUTTONS.phone.y + 2, 3, 0, Math.PI * 2); g.fill();
    }

    drawHand(g, 1);
    drawHand(g, 0);

    // Board.
    var b = BOARD, size = b.cell * 9;
    roundRect(g, b.x - 4, b.y - 4, size + 8, size + 8, 4);
    g.fillStyle = '#8a5a2b'; g.fill();
    var wood = g.createLinearGradient(b.x, b.y, b.x + size, b.y + size);
    wood.addColorStop(0, '#f0c878'); wood.addColorStop(1, '#d9a552');
    g.fillStyle = wood; g.fillRect(b.x, b.y, size, size);
    var last = game.last;
    if (last) {
      g.fillStyle = 'rgba(255, 120, 40, 0.35)';
      g.fillRect(b.x + (last.to % 9) * b.cell, b.y + ((last.to / 9) | 0) * b.cell, b.cell, b.cell);
    }
    if (game.selected && game.selected.from !== undefined) {
      g.fillStyle = 'rgba(80, 160, 255, 0.45)';
      var f = game.selected.from;
      g.fillRect(b.x + (f % 9) * b.cell, b.y + ((f / 9) | 0) * b.cell, b.cell, b.cell);
    }
    g.strokeStyle = '#5a3a17'; g.lineWidth = 0.6;
    for (var i = 0; i <= 9; i++) {
      g.beginPath(); g.moveTo(b.x + i * b.cell, b.y); g.lineTo(b.x + i * b.cell, b.y + size); g.stroke();
      g.beginPath(); g.moveTo(b.x, b.y + i * b.cell); g.lineTo(b.x + size, b.y + i * b.cell); g.stroke();
    }
    g.fillStyle = '#5a3a17';
    [[3, 3], [6, 3], [3, 6], [6, 6]].forEach(function (p) { g.beginPath(); g.arc(b.x + p[0] * b.cell, b.y + p[1] * b.cell, 1.3, 0, Math.PI * 2); g.fill(); });
    for (var s = 0; s < 81; s++) {
      var q = game.pos.board[s];
      if (!q) continue;
      piece(g, b.x + (s % 9 + 0.5) * b.cell, b.y + (((s / 9) | 0) + 0.5) * b.cell, b.cell, q, q.s, false);
    }
    game.targets.forEach(function (m) {
      g.fillStyle = 'rgba(40, 120, 220, 0.7)';
      g.beginPath(); g.arc(b.x + (m.to % 9 + 0.5) * b.cell, b.y + (((m.to / 9) | 0) + 0.5) * b.cell, 3, 0, Math.PI * 2); g.fill();
    });

    // Status line and buttons.
    g.fillStyle = game.check ? '#ff8a65' : '#f6e6c4';
    g.font = 'bold 11px sans-serif'; g.textAlign = 'center'; g.textBaseline = 'middle';
    g.fillText(game.message || '', W / 2, 296);
    if (C.st.phase !== 'ask' && C.st.phase !== 'boot') {
      button(g, BUTTONS.fresh, BUTTONS.fresh.label, false);
      button(g, BUTTONS.title, BUTTONS.title.label, false);
    }
    g.fillStyle = '#8d7656'; g.font = '9px sans-serif';
    g.fillText('Move ' + (game.pos.moves + 1) + (game.last && game.last.drop ? ' \u00b7 ' + NAME[game.last.drop] + ' dropped' : ''), W / 2, 352);
    g.fillText('Tap a piece, then a dot.', W / 2, 368);
    g.fillText('Captured pieces can be dropped.', W / 2, 382);

    if (game.pendingPromotion) {
      panel(g, 22, 160, 151, 64);
      g.fillStyle = '#f6e6c4'; g.font = 'bold 11px sans-serif'; g.textAlign = 'center';
      g.fillText('Promote this piece?', W / 2, 175);
      button(g, BUTTONS.promote, BUTTONS.promote.label, true);
      button(g, BUTTONS.keep, BUTTONS.keep.label, false);
    }
    if (C.st.phase === 'ask') {
      g.fillStyle = 'rgba(0,0,0,0.55)'; g.fillRect(0, 0, W, H);
      panel(g, 18, 128, 159, 124);
      g.fillStyle = '#f3d48b'; g.font = 'bold 14px sans-serif'; g.textAlign = 'center';
      g.fillText('Coffee break', W / 2, 150);
      g.fillStyle = '#f6e6c4'; g.font = '11px sans-serif';
      g.fillText('A quick game of shogi', W / 2, 176);
      g.fillText('against the computer?', W / 2, 192);
      button(g, BUTTONS.yes, BUTTONS.yes.label, true);
      button(g, BUTTONS.no, BUTTONS.no.label, false);
    }
    if (phone.panel) drawQrPanel(g);
  }

  function panel(g, x, y, w, h) {
    roundRect(g, x, y, w, h, 8);
    g.fillStyle = '#2a1d12'; g.fill();
    g.strokeStyle = '#c9a15c'; g.lineWidth = 1.2; g.stroke();
  }

  function drawQrPanel(g) {
    g.fillStyle = 'rgba(0,0,0,0.6)'; g.fillRect(0, 0, W, H);
    panel(g, 12, 80, 171, 236);
    button(g, BUTTONS.qrClose, '\u2715', false);
    g.fillStyle = '#f3d48b'; g.font = 'bold 11px sans-serif'; g.textAlign = 'left'; g.textBaseline = 'middle';
    g.fillText('Play on your phone', 22, 96);
    g.textAlign = 'center';
    var m = phone.matrix;
    if (m) {
      var n = m.length, quiet = 4, box = 150, unit = Math.floor(box / (n + quiet * 2)) || 1;
      var total = unit * (n + quiet * 2), ox = Math.round((W - total) / 2), oy = 112;
      g.fillStyle = '#fff'; g.fillRect(ox, oy, total, total);
      g.fillStyle = '#000';
      for (var y = 0; y < n; y++) for (var x = 0; x < n; x++)
        if (m[y][x]) g.fillRect(ox + (x + quiet) * unit, oy + (y + quiet) * unit, unit, unit);
    }
    g.fillStyle = '#f6e6c4'; g.font = '9px sans-serif';
    g.fillText('Scan it on the same network', W / 2, 280);
    var lines = phone.lines = urlLines(g, phone.url);
    for (var i = 0; i < lines.length; i++) {
      g.font = lines[i].size + 'px sans-serif';
      g.fillText(lines[i].text, W / 2, lines.length > 1 ? 292 + 11 * i : 296);
    }
  }

  // The address under the code, never cut, since a reader may type it: one line when it fits
  // the panel, else split after host and port so the secret folder gets a line of its own.
  // A line that is still too wide is drawn smaller. Measured in the 9px font set by the caller.
  var URL_WIDTH = 163;
  function urlLines(g, url) {
    var cut = url.indexOf('/', url.indexOf('//') + 2) + 1;
    var texts = g.measureText(url).width <= URL_WIDTH || cut <= 0 || cut >= url.length ? [url] : [url.slice(0, cut), url.slice(cut)];
    return texts.map(function (text) {
      var wide = g.measureText(text).width;
      return { text: text, size: wide > URL_WIDTH ? Math.max(6, Math.floor(9 * URL_WIDTH / wide * 10) / 10) : 9 };
    });
  }

  function draw() {
    if (!ctx) return;
    var scale = canvas.width / W;
    render(ctx, scale);
  }

  // ---------------------------------------------------------------------------------------
  // The bridge the plug-in calls.
  function validPhoneUrl(url) {
    return typeof url === 'string' && url.length <= 100 && /^https?:\/\/[\x21-\x7e]+$/.test(url);
  }

  window.CBE = {
    showPhoneQr: function (url, state) {
      if (state === 'wait') {
        if (!validPhoneUrl(url)) return;
        phone.url = url; phone.matrix = window.MiniQr.make(url); phone.panel = true; phone.mark = false;
      } else if (state === 'connected') {
        phone.panel = false; phone.mark = true;
      } else if (state === 'off') {
        phone.panel = false; phone.mark = false;
      }
      draw();
    },
    touch: function (kind, x, y) {
      kind = Number(kind); x = Number(x); y = Number(y);
      if (!(kind === 0 || kind === 1 || kind === 2) || !isFinite(x) || !isFinite(y)) return;
      press(kind, Math.min(Math.max(x, 0), 1) * W, Math.min(Math.max(y, 0), 1) * H);
    },
    frame: function () {
      var c = document.createElement('canvas');
      c.width = W; c.height = H;
      render(c.getContext('2d'), 1);
      return c.toDataURL('image/png');
    }
  };

  // The "qa" mode lets a test read what the screen shows.
  if (C.modes.qa) {
    C.qa = {
      position: function () { return JSON.stringify(game.pos); },
      phone: function () {
        return { panel: phone.panel, mark: phone.mark, url: phone.url, qr: !!phone.matrix, lines: phone.lines };
      }
    };
  }

  // ---------------------------------------------------------------------------------------
  // Start.
  canvas.addEventListener('pointerdown', function (e) {
    var p = toDesign(e.clientX, e.clientY);
    try { canvas.setPointerCapture(e.pointerId); } catch (x) {}
    press(0, p.x, p.y);
    e.preventDefault();
  });
  canvas.addEventListener('pointerup', function (e) { var p = toDesign(e.clientX, e.clientY); press(2, p.x, p.y); });
  canvas.addEventListener('pointercancel', function () { pointer.down = false; });
  window.addEventListener('keydown', function (e) {
    if ((e.key === 'Enter' || e.keyCode === 13) && C.st.phase === 'ask') accept();
  });
  window.addEventListener('resize', fit);

  fit();
  game.message = '';
  setPhase('ask');
  if ('auto' in query) setTimeout(function () { accept(); }, 800);
})();
