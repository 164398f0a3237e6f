// Treasure hoards with tracery: the grammars of hoard.tbl and vault.tbl, written
// for tracery.
//
//   node hoard_tracery.js COUNT SEED [clear|plain] [hoard|vault]
//
// Writes COUNT hoard lines, or COUNT vault paragraphs wrapped at 80 columns as
// rollwright wraps them, to stdout. "clear" (the default) calls grammar.clearState()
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
const grammarName = process.argv[5] || 'hoard';
if (!(count >= 0) || (mode !== 'clear' && mode !== 'plain') ||
    (grammarName !== 'hoard' && grammarName !== 'vault')) {
  process.stderr.write('usage: node hoard_tracery.js COUNT SEED [clear|plain] [hoard|vault]\n');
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

// ---- The vaults (vault.tbl)
// Every rule of a symbol is a draw, even a symbol of one rule, so the vault's
// variable (.set guards <1d6>, read several times) is not a pushed tracery
// variable, whose every read would draw: the vault's six entries each become six
// rules, one per value of the die, with the count and its agreement written in.
// A 2d6 count is two symbols of six rules, one inside the other: two draws.
function twoDice(name, plural) {
  rules[name] = [];
  for (let a = 1; a <= 6; a++) {
    rules[name].push('#' + name + a + '#');
    rules[name + a] = [];
    for (let b = 1; b <= 6; b++) rules[name + a].push((a + b) + ' ' + plural);
  }
  return '#' + name + '#';
}
function vaultEntry(name, text) {  // text(n, one): the paragraph for n guards
  const one = (n) => (singular, plural) => (n === 1 ? singular : plural);
  rules[name] = [];
  for (let n = 1; n <= 6; n++) rules[name].push(text(n, one(n)));
  return '#' + name + '#';
}
if (grammarName === 'vault') {
  const coins = twoDice('coins', '#metal# coins');
  const crowns = twoDice('crowns', '#metal# crowns');
  const bars = twoDice('bars', '#metal# bars');
  Object.assign(rules, {
    guard: ['skeleton', 'knight', 'golem', 'gargoyle', 'ghoul', 'troll'],
    place: ['the old keep', 'a ruined chapel', 'the sunken crypt', 'a dwarven hall',
            "the wizard's tower", 'a bandit cave', 'the drowned temple', 'an iron fortress'],
    ord: ['1st', '2nd', '3rd', '4th'],
    potions: d6('#colour# potion', '#colour# potions'),
    rings: d6('#metal# ring', '#metal# rings'),
    eyes: d6('#colour# eye', '#colour# eyes'),
  });
  rules.origin = [
    vaultEntry('vault1', (n, one) =>
      `#place.capitalize# hides a vault on the #ord# level. ${n} ${one('#guard#', '#guard.s#')} ` +
      `${one('keeps', 'keep')} watch over #gems#, #art# and #colour.a# chest of ${coins}; ` +
      'the #guard.s# carry #magic#.'),
    vaultEntry('vault2', (n, one) =>
      `Behind #metal.a# door in #place# ${n} ${one('#creature#', '#creature.s#')} ` +
      `${one('sleeps', 'sleep')} on a bed of #gems# and #art#. Among the bones lie #magic# and #potions#.`),
    vaultEntry('vault3', (n, one) =>
      '#place.capitalize# is empty but for #material.a# altar. On it rest #art#, #gems# and #rings#. ' +
      `Sworn to the #ord# order, ${n} ${one('#guard#', '#guard.s#')} ${one('stands', 'stand')} ` +
      'beside it, armed with #magic#.'),
    vaultEntry('vault4', (n, one) =>
      `A map found in #place# leads to #colour.a# vault: ${n} ${one('#guard#', '#guard.s#')}, ` +
      `#gems#, #art#, #magic# and #creature.a# egg worth ${crowns}.`),
    vaultEntry('vault5', (n, one) =>
      `#place.capitalize#: ${n} ${one('lock', 'locks')} of #metal# ${one('seals', 'seal')} ` +
      '#material.a# door. The vault behind it keeps #magic#, #magic# and #gems#, and ' +
      '#creature.a# skull with #eyes#.'),
    vaultEntry('vault6', (n, one) =>
      `In #place# the floor gives way to the #ord# cellar, where ${n} ` +
      `${one('#creature#', '#creature.s#')} ${one('hoards', 'hoard')} #art#, #gems# and ${bars}. ` +
      'Under the #creature# bones: #magic#.'),
  ];
}

// Wraps a paragraph as rollwright does at width 80: each line is cut at the last
// space among its first 80 characters (the space stays at its end), or after
// exactly 80 characters when there is none.
function wrap(text) {
  const WIDTH = 80;
  let out = '';
  while (text.length >= WIDTH) {
    const space = text.lastIndexOf(' ', WIDTH - 1);
    const cut = space >= 0 ? space + 1 : WIDTH;
    out += text.slice(0, cut) + '\n';
    text = text.slice(cut);
  }
  return text.length > 0 ? out + text : out.slice(0, -1);
}

const grammar = tracery.createGrammar(rules);
grammar.addModifiers(tracery.baseEngModifiers);

// Lines are gathered and written in blocks: one write per line would measure
// Node's stream machinery rather than tracery.
const BLOCK = 4096;
let lines = [];
for (let i = 0; i < count; i++) {
  const text = grammar.flatten('#origin#');
  lines.push(grammarName === 'vault' ? wrap(text) : text);
  if (mode === 'clear') grammar.clearState();
  if (lines.length === BLOCK) {
    process.stdout.write(lines.join('\n') + '\n');
    lines = [];
  }
}
if (lines.length) process.stdout.write(lines.join('\n') + '\n');
