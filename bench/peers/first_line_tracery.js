// One line from a small grammar, for the time-to-first-line benchmark: the
// grammar of first_line.tbl, written for tracery.
'use strict';
const tracery = require('tracery-grammar');

const grammar = tracery.createGrammar({
  origin: [
    'You meet #creature.a#.',
    '#creature.a.capitalize# blocks the road.',
    'You hear #creature.a# in the dark.',
    '#watchers# watch you.',
    'Nothing happens.',
    '#creature.a.capitalize# sleeps here.',
  ],
  watchers: ['1 #creature#', '2 #creature.s#', '3 #creature.s#', '4 #creature.s#',
             '5 #creature.s#', '6 #creature.s#'],
  creature: ['orc', 'ogre', 'goblin', 'eagle', 'troll', 'boar'],
});
grammar.addModifiers(tracery.baseEngModifiers);
process.stdout.write(grammar.flatten('#origin#') + '\n');
