// Dice rolls with droll, one total per line:
//
//   node rolls_droll.js 3d6+2|4d6k3 COUNT
//
// droll has no keep-highest notation, so 4d6k3 rolls "4d6" with droll and drops
// the lowest die in JavaScript. The notation is parsed on every roll, as the
// table file's dice term is.
'use strict';
const droll = require('droll');

const kind = process.argv[2];
const count = Number(process.argv[3] || 10);
if ((kind !== '3d6+2' && kind !== '4d6k3') || !(count >= 0)) {
  process.stderr.write('usage: node rolls_droll.js 3d6+2|4d6k3 COUNT\n');
  process.exit(2);
}

function roll3d6plus2() { return droll.roll('3d6+2').total; }
function roll4d6keep3() {
  const r = droll.roll('4d6');
  return r.total - Math.min(r.rolls[0], r.rolls[1], r.rolls[2], r.rolls[3]);
}
const roll = kind === '3d6+2' ? roll3d6plus2 : roll4d6keep3;

// Totals are gathered and written in blocks: one write per line would measure
// Node's stream machinery rather than the dice library.
const BLOCK = 8192;
let lines = [];
for (let i = 0; i < count; i++) {
  lines.push(roll());
  if (lines.length === BLOCK) {
    process.stdout.write(lines.join('\n') + '\n');
    lines = [];
  }
}
if (lines.length) process.stdout.write(lines.join('\n') + '\n');
