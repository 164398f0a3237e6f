/* The floor for the treasure-hoard benchmarks: the grammars of hoard.tbl and
 * vault.tbl with every text pre-built, so that a line costs only its random
 * draws, the copying of its pieces and, for the vaults, the wrapping of each
 * paragraph at 80 columns. Nothing is read or parsed at run time. A table
 * engine has to do more than this; the ratio to this program shows how much more.
 *
 *   hoard_floor COUNT SEED [--stats] [--vault]
 *
 * Draws use the table engine's 32-bit LCG in the engine's order (the roll of a
 * table, then the pieces of the chosen entry left to right), so for a given seed
 * the output equals `rollwright-cli -s SEED -w 1000 -n COUNT hoard.tbl`, and
 * with --vault that of `rollwright-cli -s SEED -n COUNT vault.tbl`.
 * --stats writes the draws per pass and the mean text per pass to stderr.
 */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static uint32_t state;
static unsigned long long choices, dice; /* counted for --stats only */

static inline uint32_t Draw(uint32_t n) {
  state = state * 134775813u + 1u;
  return (uint32_t)(((uint64_t)state * n) >> 32);
}

/* A piece of an entry. The small tables (colours, metals, ...) hold plain words,
 * each stored twice: bare and with its article ("an amber", "a pale"), both
 * built before the run. */
enum Kind {
  END, LIT, PLURAL, DICE, WORD, WORD_A, WORD_N, CALL,
  /* the vaults only */
  SET,    /* guards := 1d6 (a variable set by a die) */
  VAR,    /* writes guards, which becomes the count that agreement looks at */
  DICE2,  /* 2d6, written */
  ORD,    /* 1d4 as an ordinal: 1st, 2nd, 3rd, 4th */
  WORD_C  /* a word of a small table with its first letter in upper case */
};
enum Small { COLOUR, METAL, MATERIAL, CREATURE, POWER, GUARD, PLACE, NSMALL };
enum Mid { GEMS, ART, MAGIC };

typedef struct {
  unsigned char kind, which;
  const char *one, *many; /* LIT: one; PLURAL: one when the count is 1, else many */
  unsigned short len_one, len_many;
} Piece;

#define E(...) ((Piece[]){__VA_ARGS__, {END, 0, 0, 0, 0, 0}})
#define L(s) {LIT, 0, s, 0, 0, 0}
#define P(a, b) {PLURAL, 0, a, b, 0, 0}
#define D {DICE, 0, 0, 0, 0, 0}
#define W(t) {WORD, t, 0, 0, 0, 0}
#define A(t) {WORD_A, t, 0, 0, 0, 0}
#define N(t) {WORD_N, t, 0, 0, 0, 0} /* singular or plural after a count */
#define C(t) {CALL, t, 0, 0, 0, 0}
#define SETV {SET, 0, 0, 0, 0, 0}
#define V {VAR, 0, 0, 0, 0, 0}
#define D2 {DICE2, 0, 0, 0, 0, 0}
#define ORDINAL {ORD, 0, 0, 0, 0, 0}
#define CAP(t) {WORD_C, t, 0, 0, 0, 0}

static Piece *hoard[] = {
  E(L("A locked chest: "), C(GEMS), L(" and "), C(ART), L(".")),
  E(L("A leather pouch holding "), C(GEMS), L(".")),
  E(L("A shrine offering: "), C(ART), L(".")),
  E(L("Under the floor: "), C(MAGIC), L(" and "), C(GEMS), L(".")),
  E(L("A dead adventurer with "), C(MAGIC), L(".")),
  E(L("A dragon's bed of coins, "), C(GEMS), L(" and "), C(MAGIC), L(".")),
  E(L("A sealed urn containing "), C(ART), L(".")),
  E(L("On a pedestal: "), C(MAGIC), L(".")),
  E(L("A secret niche with "), C(ART), L(" and "), C(MAGIC), L(".")),
  E(L("A hollow statue holding "), C(GEMS), L(".")),
  E(D, P(" sack of ", " sacks of "), W(METAL), L(" coins.")),
  E(L("A rusty "), W(METAL), L(" key.")),
  E(L("Nothing but dust and "), A(COLOUR), L(" feather.")),
  E(L("A note signed by "), A(CREATURE), L(".")),
  E(D, L(" "), W(MATERIAL), P(" bowl.", " bowls.")),
  E(L("An empty "), W(MATERIAL), L(" chest.")),
  E(L("A faded map to "), A(CREATURE), L(" lair.")),
  E(D, L(" "), W(COLOUR), P(" candle.", " candles.")),
  E(L("A broken "), W(METAL), L(" lock.")),
  E(L("Tracks of "), A(CREATURE), L(" and "), A(CREATURE), L(".")),
};

static Piece *gems[] = {
  E(D, L(" "), W(COLOUR), P(" garnet", " garnets")),
  E(A(COLOUR), L(" opal")),
  E(D, L(" "), W(COLOUR), P(" pearl", " pearls")),
  E(L("a flawless "), W(COLOUR), L(" sapphire")),
  E(A(COLOUR), L(" topaz set in "), W(METAL)),
  E(D, L(" uncut "), W(COLOUR), P(" amethyst", " amethysts")),
  E(A(COLOUR), L(" diamond in "), A(MATERIAL), L(" box")),
  E(D, L(" polished "), W(COLOUR), P(" stone", " stones")),
  E(A(COLOUR), L(" emerald the size of "), A(CREATURE), L(" eye")),
  E(D, L(" "), W(COLOUR), P(" onyx", " onyxes")),
  E(L("a string of "), D, L(" "), W(COLOUR), P(" bead on ", " beads on "), A(METAL), L(" chain")),
  E(A(COLOUR), L(" spinel")),
  E(A(MATERIAL), L(" cameo of "), A(COLOUR), L(" "), W(CREATURE)),
  E(D, L(" "), W(COLOUR), P(" crystal", " crystals")),
  E(A(COLOUR), L(" jasper carved like "), A(CREATURE)),
  E(L("a rough "), W(COLOUR), L(" ruby")),
};

static Piece *art[] = {
  E(A(METAL), L(" statuette of "), A(CREATURE)),
  E(A(MATERIAL), L(" mask inlaid with "), W(METAL)),
  E(D, L(" "), W(METAL), P(" goblet", " goblets")),
  E(L("a painted portrait of "), A(CREATURE)),
  E(A(MATERIAL), L(" chess set with "), W(METAL), L(" kings")),
  E(D, L(" carved "), W(CREATURE), P(" tooth", " teeth")),
  E(L("a tapestry of "), A(COLOUR), L(" "), W(CREATURE), L(" hunt")),
  E(A(METAL), L(" crown set with "), D, L(" "), W(COLOUR), P(" gem", " gems")),
  E(D, L(" "), W(METAL), P(" knife with ", " knives with "), W(MATERIAL), L(" handles")),
  E(A(MATERIAL), L(" music box")),
  E(D, L(" "), W(METAL), P(" idol that hums softly", " idols that hum softly")),
  E(A(COLOUR), L(" silk banner")),
  E(A(METAL), L(" mirror framed in "), W(MATERIAL)),
  E(A(MATERIAL), L(" figurine of "), A(CREATURE), L(" and "), A(CREATURE)),
};

static Piece *magic[] = {
  E(L("a potion of "), W(POWER)),
  E(A(METAL), L(" ring of "), W(POWER)),
  E(L("a wand of "), W(POWER), L(" with "), D, P(" charge", " charges")),
  E(A(MATERIAL), L(" staff of "), W(POWER)),
  E(L("a cloak of "), W(POWER)),
  E(D, P(" scroll of ", " scrolls of "), W(POWER)),
  E(A(METAL), L(" amulet of "), W(POWER)),
  E(L("a pair of "), W(COLOUR), L(" boots of "), W(POWER)),
  E(A(MATERIAL), L(" horn that calls "), D, L(" "), N(CREATURE)),
  E(A(COLOUR), L(" gem of "), W(POWER)),
  E(A(METAL), L(" sword of "), W(POWER)),
  E(A(MATERIAL), L(" shield bearing "), A(CREATURE)),
  E(D, P(" arrow of ", " arrows of "), W(CREATURE), L(" slaying")),
  E(A(METAL), L(" lamp of "), W(POWER)),
  E(L("a bag of "), D, L(" "), W(COLOUR), P(" marble", " marbles")),
  E(A(CREATURE), L(" hide armour of "), W(POWER)),
  E(A(COLOUR), L(" crystal ball")),
  E(A(METAL), L(" helm of "), W(POWER)),
};

static Piece *vault[] = {
  E(SETV, CAP(PLACE), L(" hides a vault on the "), ORDINAL, L(" level. "), V, L(" "), N(GUARD),
    P(" keeps watch over ", " keep watch over "), C(GEMS), L(", "), C(ART), L(" and "), A(COLOUR),
    L(" chest of "), D2, L(" "), W(METAL), P(" coin; the ", " coins; the "), N(GUARD),
    L(" carry "), C(MAGIC), L(".")),
  E(SETV, L("Behind "), A(METAL), L(" door in "), W(PLACE), L(" "), V, L(" "), N(CREATURE),
    P(" sleeps on a bed of ", " sleep on a bed of "), C(GEMS), L(" and "), C(ART),
    L(". Among the bones lie "), C(MAGIC), L(" and "), D, L(" "), W(COLOUR),
    P(" potion.", " potions.")),
  E(SETV, CAP(PLACE), L(" is empty but for "), A(MATERIAL), L(" altar. On it rest "), C(ART),
    L(", "), C(GEMS), L(" and "), D, L(" "), W(METAL), P(" ring. Sworn to the ", " rings. Sworn to the "),
    ORDINAL, L(" order, "), V, L(" "), N(GUARD),
    P(" stands beside it, armed with ", " stand beside it, armed with "), C(MAGIC), L(".")),
  E(SETV, L("A map found in "), W(PLACE), L(" leads to "), A(COLOUR), L(" vault: "), V, L(" "),
    N(GUARD), L(", "), C(GEMS), L(", "), C(ART), L(", "), C(MAGIC), L(" and "), A(CREATURE),
    L(" egg worth "), D2, L(" "), W(METAL), P(" crown.", " crowns.")),
  E(SETV, CAP(PLACE), L(": "), V, P(" lock of ", " locks of "), W(METAL), P(" seals ", " seal "),
    A(MATERIAL), L(" door. The vault behind it keeps "), C(MAGIC), L(", "), C(MAGIC), L(" and "),
    C(GEMS), L(", and "), A(CREATURE), L(" skull with "), D, L(" "), W(COLOUR), P(" eye.", " eyes.")),
  E(SETV, L("In "), W(PLACE), L(" the floor gives way to the "), ORDINAL, L(" cellar, where "), V,
    L(" "), N(CREATURE), P(" hoards ", " hoard "), C(ART), L(", "), C(GEMS), L(" and "), D2, L(" "),
    W(METAL), P(" bar. Under the ", " bars. Under the "), W(CREATURE), L(" bones: "), C(MAGIC),
    L(".")),
};

static Piece **mids[] = {gems, art, magic};
static const unsigned mid_sizes[] = {16, 14, 18};

static const char *colour[] = {"amber", "azure", "crimson", "golden", "ochre", "pale", "scarlet", "violet"};
static const char *metal[] = {"brass", "bronze", "copper", "electrum", "gold", "iron", "mithral", "silver"};
static const char *material[] = {"bone", "ebony", "glass", "ivory", "jade", "marble", "oak", "obsidian"};
static const char *creature[] = {"basilisk", "dragon", "eagle", "griffon", "hydra",
                                 "manticore", "ogre", "orc", "owlbear", "wyvern"};
static const char *power[] = {"flying", "healing", "invisibility", "protection", "strength",
                              "warding", "frost", "lightning"};
static const char *guard[] = {"skeleton", "knight", "golem", "gargoyle", "ghoul", "troll"};
static const char *place[] = {"the old keep", "a ruined chapel", "the sunken crypt", "a dwarven hall",
                              "the wizard's tower", "a bandit cave", "the drowned temple",
                              "an iron fortress"};
static const char **small_words[] = {colour, metal, material, creature, power, guard, place};
static const unsigned small_sizes[] = {8, 8, 8, 10, 8, 6, 8};

typedef struct { const char *s; unsigned len; } Text;
static Text words[NSMALL][10], with_article[NSMALL][10], plurals[NSMALL][10], capitalised[NSMALL][10];

static char *out, *out_end, *cursor;
static unsigned long long bytes_written;
static unsigned count_value = 1; /* the last number written, for singular or plural */
static unsigned guards = 0;      /* the vaults' variable */

static inline void Put(const char *s, unsigned len) {
  if (cursor + len > out_end) {
    fwrite(out, 1, (size_t)(cursor - out), stdout);
    bytes_written += (unsigned long long)(cursor - out);
    cursor = out;
  }
  memcpy(cursor, s, len);
  cursor += len;
}

static void Run(Piece **table, unsigned size) {
  ++choices;
  for (const Piece *p = table[Draw(size)]; p->kind != END; ++p) {
    switch (p->kind) {
      case LIT: Put(p->one, p->len_one); break;
      case PLURAL:
        if (count_value == 1) Put(p->one, p->len_one); else Put(p->many, p->len_many);
        break;
      case DICE: {
        ++dice;
        count_value = Draw(6) + 1;
        char digit = (char)('0' + count_value);
        Put(&digit, 1);
        break;
      }
      case WORD: {
        ++choices;
        const Text *t = &words[p->which][Draw(small_sizes[p->which])];
        Put(t->s, t->len);
        break;
      }
      case WORD_A: {
        ++choices;
        const Text *t = &with_article[p->which][Draw(small_sizes[p->which])];
        Put(t->s, t->len);
        break;
      }
      case WORD_N: {
        ++choices;
        unsigned i = Draw(small_sizes[p->which]);
        const Text *t = count_value == 1 ? &words[p->which][i] : &plurals[p->which][i];
        Put(t->s, t->len);
        break;
      }
      case CALL: Run(mids[p->which], mid_sizes[p->which]); break;
      case SET: ++dice; guards = Draw(6) + 1; break;
      case VAR: {
        count_value = guards;
        char digit = (char)('0' + guards);
        Put(&digit, 1);
        break;
      }
      case DICE2: {
        dice += 2;
        count_value = Draw(6) + 1;
        count_value += Draw(6) + 1;
        char digits[2] = {(char)('0' + count_value / 10), (char)('0' + count_value % 10)};
        if (count_value < 10) Put(digits + 1, 1); else Put(digits, 2);
        break;
      }
      case ORD: {
        static const char *ordinals[] = {"1st", "2nd", "3rd", "4th"};
        ++dice;
        count_value = Draw(4) + 1;
        Put(ordinals[count_value - 1], 3);
        break;
      }
      case WORD_C: {
        ++choices;
        const Text *t = &capitalised[p->which][Draw(small_sizes[p->which])];
        Put(t->s, t->len);
        break;
      }
    }
  }
}

/* The engine wraps a line as it grows; cutting the finished paragraph gives the
 * same lines, since every cut looks only at the first WIDTH characters left:
 * at the last space among them (which stays at the end of the line), or after
 * exactly WIDTH characters when there is none. */
enum { WIDTH = 80, ROOM = 4096 /* more than a paragraph and its line breaks */ };
static unsigned long long lines_written;

static void WrapParagraph(char *start) {
  char text[ROOM];
  size_t left = (size_t)(cursor - start);
  memcpy(text, start, left);
  cursor = start;
  const char *p = text;
  while (left > 0) {
    size_t cut = left;
    if (left >= WIDTH) {
      cut = WIDTH;
      for (size_t i = WIDTH; i > 0; --i)
        if (p[i - 1] == ' ') { cut = i; break; }
    }
    memcpy(cursor, p, cut);
    cursor += cut;
    *cursor++ = '\n';
    ++lines_written;
    p += cut;
    left -= cut;
  }
}

static void Prepare(Piece **table, unsigned size) {
  for (unsigned e = 0; e < size; ++e)
    for (Piece *p = table[e]; p->kind != END; ++p) {
      if (p->one) p->len_one = (unsigned short)strlen(p->one);
      if (p->many) p->len_many = (unsigned short)strlen(p->many);
    }
}

int main(int argc, char **argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: hoard_floor COUNT SEED [--stats] [--vault]\n");
    return 2;
  }
  long long count = atoll(argv[1]);
  state = (uint32_t)strtoull(argv[2], NULL, 10);
  int stats = 0, vaults = 0;
  for (int a = 3; a < argc; ++a) {
    if (strcmp(argv[a], "--stats") == 0) stats = 1;
    else if (strcmp(argv[a], "--vault") == 0) vaults = 1;
  }

  Prepare(hoard, 20);
  Prepare(vault, 6);
  for (unsigned m = 0; m < 3; ++m) Prepare(mids[m], mid_sizes[m]);
  for (unsigned t = 0; t < NSMALL; ++t)
    for (unsigned i = 0; i < small_sizes[t]; ++i) {
      const char *w = small_words[t][i];
      size_t n = strlen(w);
      /* Every word of these lists takes a plain "s" in the plural. */
      char *plural = malloc(n + 2), *article = malloc(n + 4);
      sprintf(plural, "%ss", w);
      sprintf(article, strchr("aeiouAEIOU", w[0]) ? "an %s" : "a %s", w);
      char *capital = malloc(n + 1);
      memcpy(capital, w, n + 1);
      if (capital[0] >= 'a' && capital[0] <= 'z') capital[0] = (char)(capital[0] - 'a' + 'A');
      capitalised[t][i] = (Text){capital, (unsigned)n};
      words[t][i] = (Text){w, (unsigned)n};
      plurals[t][i] = (Text){plural, (unsigned)n + 1};
      with_article[t][i] = (Text){article, (unsigned)strlen(article)};
    }

  size_t size = 1 << 16;
  out = malloc(size);
  out_end = out + size;
  cursor = out;
  unsigned long long text_bytes = 0;
  for (long long i = 0; i < count; ++i) {
    if (!vaults) {
      Run(hoard, 20);
      Put("\n", 1);
      ++lines_written;
      continue;
    }
    /* A paragraph is built where its lines will go, then wrapped in place. */
    if ((size_t)(out_end - cursor) < ROOM) {
      fwrite(out, 1, (size_t)(cursor - out), stdout);
      bytes_written += (unsigned long long)(cursor - out);
      cursor = out;
    }
    char *start = cursor;
    Run(vault, 6);
    text_bytes += (unsigned long long)(cursor - start);
    WrapParagraph(start);
  }
  fwrite(out, 1, (size_t)(cursor - out), stdout);
  bytes_written += (unsigned long long)(cursor - out);
  if (!vaults) text_bytes = bytes_written - (unsigned long long)count;
  if (stats && count > 0)
    fprintf(stderr,
            "passes %lld, lines %llu; per pass: %.3f table choices, %.3f dice, %.1f characters\n",
            count, lines_written, (double)choices / (double)count, (double)dice / (double)count,
            (double)text_bytes / (double)count);
  return 0;
}
