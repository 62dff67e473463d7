// Rules of shogi for the coffee-break board: positions, legal moves (with drops and promotion),
// check and mate, and a small computer opponent. Plain functions over plain objects, so the
// page and its tests share them.
(function (global) {
  'use strict';

  // Sides: 0 is the player (moves up the board, towards row 0), 1 the computer.
  // A square holds null or {t: type, s: side, p: promoted}.
  var TYPES = ['K', 'R', 'B', 'G', 'S', 'N', 'L', 'P'];
  var HAND_ORDER = ['R', 'B', 'G', 'S', 'N', 'L', 'P'];
  var VALUE = { K: 0, R: 10, B: 8, G: 6, S: 5, N: 4, L: 3, P: 1 };
  var PROMOTED_VALUE = { R: 13, B: 11, S: 6, N: 6, L: 6, P: 7 };
  var CAN_PROMOTE = { R: 1, B: 1, S: 1, N: 1, L: 1, P: 1 };

  var GOLD = [[-1, -1], [0, -1], [1, -1], [-1, 0], [1, 0], [0, 1]];
  var STEPS = {
    K: [[-1, -1], [0, -1], [1, -1], [-1, 0], [1, 0], [-1, 1], [0, 1], [1, 1]],
    G: GOLD,
    S: [[-1, -1], [0, -1], [1, -1], [-1, 1], [1, 1]],
    N: [[-1, -2], [1, -2]],
    P: [[0, -1]]
  };
  var SLIDES = {
    R: [[0, -1], [0, 1], [-1, 0], [1, 0]],
    B: [[-1, -1], [1, -1], [-1, 1], [1, 1]],
    L: [[0, -1]]
  };

  function emptyHand() { return { R: 0, B: 0, G: 0, S: 0, N: 0, L: 0, P: 0 }; }

  function newPosition() {
    var b = [];
    for (var i = 0; i < 81; i++) b.push(null);
    var back = ['L', 'N', 'S', 'G', 'K', 'G', 'S', 'N', 'L'];
    for (var x = 0; x < 9; x++) {
      b[x] = { t: back[x], s: 1, p: false };
      b[8 * 9 + x] = { t: back[x], s: 0, p: false };
      b[2 * 9 + x] = { t: 'P', s: 1, p: false };
      b[6 * 9 + x] = { t: 'P', s: 0, p: false };
    }
    b[1 * 9 + 1] = { t: 'R', s: 1, p: false };
    b[1 * 9 + 7] = { t: 'B', s: 1, p: false };
    b[7 * 9 + 1] = { t: 'B', s: 0, p: false };
    b[7 * 9 + 7] = { t: 'R', s: 0, p: false };
    return { board: b, hands: [emptyHand(), emptyHand()], turn: 0, moves: 0 };
  }

  function clone(pos) {
    return {
      board: pos.board.map(function (q) { return q ? { t: q.t, s: q.s, p: q.p } : null; }),
      hands: [Object.assign({}, pos.hands[0]), Object.assign({}, pos.hands[1])],
      turn: pos.turn,
      moves: pos.moves
    };
  }

  function inZone(side, y) { return side === 0 ? y <= 2 : y >= 6; }
  function lastRanks(side, t, y) {
    // Rows from which the piece could never move again.
    var r = side === 0 ? y : 8 - y;
    if (t === 'P' || t === 'L') return r < 1;
    if (t === 'N') return r < 2;
    return false;
  }

  function stepsOf(q) {
    if (q.p && q.t !== 'R' && q.t !== 'B') return { steps: GOLD, slides: [] };
    var steps = STEPS[q.t] || [];
    var slides = SLIDES[q.t] || [];
    if (q.p && q.t === 'R') steps = [[-1, -1], [1, -1], [-1, 1], [1, 1]];
    if (q.p && q.t === 'B') steps = [[0, -1], [0, 1], [-1, 0], [1, 0]];
    return { steps: steps, slides: slides };
  }

  // Squares a piece at (x, y) attacks, as indices.
  function attacksFrom(pos, x, y, q, out) {
    var dir = q.s === 0 ? 1 : -1;
    var m = stepsOf(q);
    m.steps.forEach(function (d) {
      var nx = x + d[0], ny = y + d[1] * dir;
      if (nx >= 0 && nx < 9 && ny >= 0 && ny < 9) out.push(ny * 9 + nx);
    });
    m.slides.forEach(function (d) {
      var nx = x + d[0], ny = y + d[1] * dir;
      while (nx >= 0 && nx < 9 && ny >= 0 && ny < 9) {
        out.push(ny * 9 + nx);
        if (pos.board[ny * 9 + nx]) break;
        nx += d[0]; ny += d[1] * dir;
      }
    });
  }

  function kingSquare(pos, side) {
    for (var i = 0; i < 81; i++) {
      var q = pos.board[i];
      if (q && q.s === side && q.t === 'K') return i;
    }
    return -1;
  }

  function attacked(pos, square, bySide) {
    for (var i = 0; i < 81; i++) {
      var q = pos.board[i];
      if (!q || q.s !== bySide) continue;
      var out = [];
      attacksFrom(pos, i % 9, (i / 9) | 0, q, out);
      if (out.indexOf(square) >= 0) return true;
    }
    return false;
  }

  function inCheck(pos, side) {
    var k = kingSquare(pos, side);
    return k >= 0 && attacked(pos, k, 1 - side);
  }

  // Moves that follow the pieces' movement, ignoring whether the own king is left in check.
  // A move is {from, to, promote, drop} with drop a type for drops (from -1).
  function pseudoMoves(pos) {
    var side = pos.turn, list = [];
    for (var i = 0; i < 81; i++) {
      var q = pos.board[i];
      if (!q || q.s !== side) continue;
      var x = i % 9, y = (i / 9) | 0, out = [];
      attacksFrom(pos, x, y, q, out);
      out.forEach(function (to) {
        var target = pos.board[to];
        if (target && target.s === side) return;
        var ty = (to / 9) | 0;
        var may = !q.p && CAN_PROMOTE[q.t] && (inZone(side, y) || inZone(side, ty));
        var must = !q.p && lastRanks(side, q.t, ty);
        if (!must) list.push({ from: i, to: to, promote: false, drop: null });
        if (may) list.push({ from: i, to: to, promote: true, drop: null });
      });
    }
    var hand = pos.hands[side];
    HAND_ORDER.forEach(function (t) {
      if (!hand[t]) return;
      for (var to = 0; to < 81; to++) {
        if (pos.board[to]) continue;
        var x = to % 9, y = (to / 9) | 0;
        if (lastRanks(side, t, y)) continue;
        if (t === 'P' && pawnOnFile(pos, side, x)) continue;
        list.push({ from: -1, to: to, promote: false, drop: t });
      }
    });
    return list;
  }

  function pawnOnFile(pos, side, x) {
    for (var y = 0; y < 9; y++) {
      var q = pos.board[y * 9 + x];
      if (q && q.s === side && q.t === 'P' && !q.p) return true;
    }
    return false;
  }

  // Plays a move on a copy; returns the new position and what was taken.
  function play(pos, mv) {
    var next = clone(pos), side = pos.turn, taken = null;
    if (mv.drop) {
      next.hands[side][mv.drop]--;
      next.board[mv.to] = { t: mv.drop, s: side, p: false };
    } else {
      var q = next.board[mv.from];
      taken = next.board[mv.to];
      if (taken) next.hands[side][taken.t]++;
      next.board[mv.from] = null;
      next.board[mv.to] = { t: q.t, s: side, p: q.p || !!mv.promote };
    }
    next.turn = 1 - side;
    next.moves = pos.moves + 1;
    return { pos: next, taken: taken };
  }

  function legalMoves(pos, skipDropMateCheck) {
    var side = pos.turn;
    return pseudoMoves(pos).filter(function (mv) {
      var next = play(pos, mv).pos;
      if (inCheck(next, side)) return false;
      // A pawn dropped to give mate is not allowed.
      if (!skipDropMateCheck && mv.drop === 'P' && inCheck(next, 1 - side) && legalMoves(next, true).length === 0) return false;
      return true;
    });
  }

  function material(pos, side) {
    var sum = 0;
    pos.board.forEach(function (q) {
      if (!q || q.t === 'K') return;
      var v = q.p ? PROMOTED_VALUE[q.t] : VALUE[q.t];
      sum += q.s === side ? v : -v;
    });
    HAND_ORDER.forEach(function (t) {
      sum += (pos.hands[side][t] - pos.hands[1 - side][t]) * VALUE[t] * 1.1;
    });
    return sum;
  }

  // The computer looks two plies ahead on material, prefers checks a little and picks at random
  // among equal moves (random is a function giving [0, 1)).
  function chooseMove(pos, random) {
    var side = pos.turn;
    var moves = legalMoves(pos);
    if (moves.length === 0) return null;
    var best = -1e9, bestMoves = [];
    moves.forEach(function (mv) {
      var next = play(pos, mv).pos;
      var givesCheck = inCheck(next, 1 - side);
      // A drop never changes the material, so the reply that matters most is a board move
      // (or no capture at all).
      var worst = material(next, side);
      if (givesCheck && legalMoves(next, true).length === 0) worst = 1000;
      else pseudoMoves(next).forEach(function (r) {
        if (r.drop || !next.board[r.to]) return;
        var after = play(next, r);
        if (after.taken && after.taken.t === 'K') { worst = Math.min(worst, -1000); return; }
        worst = Math.min(worst, material(after.pos, side));
      });
      var score = worst + (givesCheck ? 0.3 : 0) + random() * 0.2;
      if (score > best + 1e-9) { best = score; bestMoves = [mv]; }
      else if (Math.abs(score - best) <= 1e-9) bestMoves.push(mv);
    });
    return bestMoves[Math.floor(random() * bestMoves.length)];
  }

  function status(pos) {
    var legal = legalMoves(pos);
    if (legal.length === 0) return { over: true, winner: 1 - pos.turn, check: inCheck(pos, pos.turn) };
    return { over: false, winner: -1, check: inCheck(pos, pos.turn) };
  }

  global.ShogiRules = {
    TYPES: TYPES, HAND_ORDER: HAND_ORDER,
    newPosition: newPosition, clone: clone, legalMoves: legalMoves, play: play,
    inCheck: inCheck, chooseMove: chooseMove, status: status, inZone: inZone, lastRanks: lastRanks
  };
})(window);
