// Treasure hoards with tracery: the grammar of hoard.tbl, written for tracery.
//
//   node hoard_tracery.js COUNT SEED [clear|plain]
//
// Writes COUNT lines to stdout. "clear" (the default) calls grammar.clearState()
// after every line, as a program that expands many independent lines should;
// "plain" leaves the state alone.
//
// tracery's random source is replaced (tracery.setRng, its public hook) by the
// 32-bit LCG that rollwright uses: state = state*134775813+1 (mod 2^32), and a
// choice among N rules takes floor(state/2^32 * N), which equals
// (state*N)>>32 exactly. Rules are listed in the order of the table entries and
// tracery expands depth-first, left to right, as the table engine does, so for a
// given seed this script prints exactly what `rollwright-cli -s SEED` prints.
// The LCG costs about what Math.random does, so the timing stays tracery's own.
//
// tracery has no dice and no number agreement: a 1d6 count becomes a choice of
// six rules that carry the count and the matching singular or plural, which is
// one draw among six, as the die is.
'use strict';
const tracery = require('tracery-grammar');

const count = Number(process.argv[2] || 10);
let state = Number(process.argv[3] || 1) >>> 0;
const mode = process.argv[4] || 'clear';
if (!(count >= 0) || (mode !== 'clear' && mode !== 'plain')) {
  process.stderr.write('usage: node hoard_tracery.js COUNT SEED [clear|plain]\n');
  process.exit(2);
}

tracery.setRng(() => {
  state = (Math.imul(state, 134775813) + 1) >>> 0;
  return state / 4294967296;
});

// Six rules for a 1d6 count: "1 <singular>", then "2 <plural>" ... "6 <plural>".
function d6(singular, plural) {
  const rules = ['1 ' + singular];
  for (let n = 2; n <= 6; n++) rules.push(n + ' ' + plural);
  return rules;
}

const rules = {
  origin: [
    'A locked chest: #gems# and #art#.',
    'A leather pouch holding #gems#.',
    'A shrine offering: #art#.',
    'Under the floor: #magic# and #gems#.',
    'A dead adventurer with #magic#.',
    "A dragon's bed of coins, #gems# and #magic#.",
    'A sealed urn containing #art#.',
    'On a pedestal: #magic#.',
    'A secret niche with #art# and #magic#.',
    'A hollow statue holding #gems#.',
    '#sacks# of #metal# coins.',
    'A rusty #metal# key.',
    'Nothing but dust and #colour.a# feather.',
    'A note signed by #creature.a#.',
    '#bowls#.',
    'An empty #material# chest.',
    'A faded map to #creature.a# lair.',
    '#candles#.',
    'A broken #metal# lock.',
    'Tracks of #creature.a# and #creature.a#.',
  ],
  sacks: d6('sack', 'sacks'),
  bowls: d6('#material# bowl', '#material# bowls'),
  candles: d6('#colour# candle', '#colour# candles'),

  gems: [
    '#garnets#',
    '#colour.a# opal',
    '#pearls#',
    'a flawless #colour# sapphire',
    '#colour.a# topaz set in #metal#',
    '#amethysts#',
    '#colour.a# diamond in #material.a# box',
    '#stones#',
    '#colour.a# emerald the size of #creature.a# eye',
    '#onyxes#',
    'a string of #beads# on #metal.a# chain',
    '#colour.a# spinel',
    '#material.a# cameo of #colour.a# #creature#',
    '#crystals#',
    '#colour.a# jasper carved like #creature.a#',
    'a rough #colour# ruby',
  ],
  garnets: d6('#colour# garnet', '#colour# garnets'),
  pearls: d6('#colour# pearl', '#colour# pearls'),
  amethysts: d6('uncut #colour# amethyst', 'uncut #colour# amethysts'),
  stones: d6('polished #colour# stone', 'polished #colour# stones'),
  onyxes: d6('#colour# onyx', '#colour# onyxes'),
  beads: d6('#colour# bead', '#colour# beads'),
  crystals: d6('#colour# crystal', '#colour# crystals'),

  art: [
    '#metal.a# statuette of #creature.a#',
    '#material.a# mask inlaid with #metal#',
    '#goblets#',
    'a painted portrait of #creature.a#',
    '#material.a# chess set with #metal# kings',
    '#teeth#',
    'a tapestry of #colour.a# #creature# hunt',
    '#metal.a# crown set with #gemstones#',
    '#knives# with #material# handles',
    '#material.a# music box',
    '#idols# softly',
    '#colour.a# silk banner',
    '#metal.a# mirror framed in #material#',
    '#material.a# figurine of #creature.a# and #creature.a#',
  ],
  goblets: d6('#metal# goblet', '#metal# goblets'),
  teeth: d6('carved #creature# tooth', 'carved #creature# teeth'),
  gemstones: d6('#colour# gem', '#colour# gems'),
  knives: d6('#metal# knife', '#metal# knives'),
  idols: d6('#metal# idol that hums', '#metal# idols that hum'),

  magic: [
    'a potion of #power#',
    '#metal.a# ring of #power#',
    'a wand of #power# with #charges#',
    '#material.a# staff of #power#',
    'a cloak of #power#',
    '#scrolls# of #power#',
    '#metal.a# amulet of #power#',
    'a pair of #colour# boots of #power#',
    '#material.a# horn that calls #beasts#',
    '#colour.a# gem of #power#',
    '#metal.a# sword of #power#',
    '#material.a# shield bearing #creature.a#',
    '#arrows# of #creature# slaying',
    '#metal.a# lamp of #power#',
    'a bag of #marbles#',
    '#creature.a# hide armour of #power#',
    '#colour.a# crystal ball',
    '#metal.a# helm of #power#',
  ],
  charges: d6('charge', 'charges'),
  scrolls: d6('scroll', 'scrolls'),
  beasts: d6('#creature#', '#creature.s#'),
  arrows: d6('arrow', 'arrows'),
  marbles: d6('#colour# marble', '#colour# marbles'),

  colour: ['amber', 'azure', 'crimson', 'golden', 'ochre', 'pale', 'scarlet', 'violet'],
  metal: ['brass', 'bronze', 'copper', 'electrum', 'gold', 'iron', 'mithral', 'silver'],
  material: ['bone', 'ebony', 'glass', 'ivory', 'jade', 'marble', 'oak', 'obsidian'],
  creature: ['basilisk', 'dragon', 'eagle', 'griffon', 'hydra',
             'manticore', 'ogre', 'orc', 'owlbear', 'wyvern'],
  power: ['flying', 'healing', 'invisibility', 'protection', 'strength',
          'warding', 'frost', 'lightning'],
};

const grammar = tracery.createGrammar(rules);
grammar.addModifiers(tracery.baseEngModifiers);

// Lines are gathered and written in blocks: one write per line would measure
// Node's stream machinery rather than tracery.
const BLOCK = 4096;
let lines = [];
for (let i = 0; i < count; i++) {
  lines.push(grammar.flatten('#origin#'));
  if (mode === 'clear') grammar.clearState();
  if (lines.length === BLOCK) {
    process.stdout.write(lines.join('\n') + '\n');
    lines = [];
  }
}
if (lines.length) process.stdout.write(lines.join('\n') + '\n');
