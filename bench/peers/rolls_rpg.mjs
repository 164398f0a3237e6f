// Dice rolls with @dice-roller/rpg-dice-roller, one total per line:
//
//   node rolls_rpg.mjs 3d6+2|4d6k3 COUNT
//
// 4d6k3 is written "4d6kh3" in this library's notation. The notation is parsed
// on every roll, as the table file's dice term is.
import { DiceRoll } from '@dice-roller/rpg-dice-roller';

const kinds = { '3d6+2': '3d6+2', '4d6k3': '4d6kh3' };
const notation = kinds[process.argv[2]];
const count = Number(process.argv[3] || 10);
if (!notation || !(count >= 0)) {
  process.stderr.write('usage: node rolls_rpg.mjs 3d6+2|4d6k3 COUNT\n');
  process.exit(2);
}

// Totals are gathered and written in blocks, as in rolls_droll.js.
const BLOCK = 8192;
let lines = [];
for (let i = 0; i < count; i++) {
  lines.push(new DiceRoll(notation).total);
  if (lines.length === BLOCK) {
    process.stdout.write(lines.join('\n') + '\n');
    lines = [];
  }
}
if (lines.length) process.stdout.write(lines.join('\n') + '\n');
