// Statement kinds of the table language, in their fixed order.
//
// The order is part of the language's listing: each opcode's number is its
// position, and the listing prints the names exactly as written here.
#pragma once

#include <initializer_list>
#include <string_view>

namespace rollwright {

// One row per statement kind, with what it does when it runs ("opN": its
// operand N). The enumeration and the names of the listing are both made from
// this list, so they cannot fall out of step.
#define ROLLWRIGHT_OPCODES(X)                                                                     \
  X(table)            /* structure: starts a table; never a statement */                          \
  X(list)             /* structure: starts a list */                                              \
  X(endlist)          /* structure: ends a list */                                                \
  X(init)             /* structure: starts the table's init block */                              \
  X(endinit)          /* structure: ends the init block */                                        \
  X(seed)             /* seeds the random generator with expression op1 */                        \
  X(versionlimit)     /* .version: recognised, compiles to nothing */                             \
  X(autoentry)        /* .autoentry: recognised, compiles to nothing */                           \
  X(variable)         /* structure: declares a variable */                                        \
  X(include)          /* structure: reads another file in place */                                \
  X(exclude)          /* structure: skips the lines of included files from here */                \
  X(endexc)           /* structure: ends the skipping */                                          \
  X(places)           /* recognised, compiles to nothing */                                       \
  X(defaultplaces)    /* recognised, compiles to nothing */                                       \
  X(truncate)         /* drops the fraction of variable op1 */                                    \
  X(roundvar)         /* rounds variable op1, halves to even */                                   \
  X(roll)             /* sets the table's roll from text op1, or from the calling gosub's roll */ \
  X(rollover)         /* recognised, compiles to nothing */                                       \
  X(over)             /* records the lower bound op1 and its action op2 */                        \
  X(under)            /* records the upper bound op1 and its action op2 */                        \
  X(morethan)         /* lets each ranged entry be chosen op1 times; op2 acts on one used up */   \
  X(lockout)          /* locks the ranged entries that overlap op1..op2 */                        \
  X(clear)            /* unlocks the entries op1..op2 and zeroes their use counts */              \
  X(resettable)       /* gives table op1 back its limits; unlocks the current table's entries */  \
  X(printout)         /* writes text op1, expanded when it is ofTextPlus */                       \
  X(screenout)        /* recognised, compiles to nothing */                                       \
  X(fillin)           /* recognised, compiles to nothing */                                       \
  X(timestamp)        /* writes the table's name with the date and time */                        \
  X(linenumber)       /* starts the next numbered line */                                         \
  X(linenumberset)    /* sets the line number to op1 */                                           \
  X(linenumberformat) /* writes texts op1 and op2 around the line numbers */                      \
  X(linewidth)        /* sets the page width to op1 */                                            \
  X(indent)           /* ends the line in progress; margin op1 */                                 \
  X(hangindent)       /* indents the lines after the next one by op1 more */                      \
  X(outdent)          /* ends the line in progress; margin 0 */                                   \
  X(formfeed)         /* ends the line in progress and writes a form feed line */                 \
  X(clearscreen)      /* recognised, compiles to nothing */                                       \
  X(ask)              /* recognised, compiles to nothing */                                       \
  X(blankline)        /* ends the line in progress and writes an empty line */                    \
  X(assignment)       /* variable op1 takes the value of expression op2 (.set) */                 \
  X(lookup)           /* the variable named op1 is translated through list op2 */                 \
  X(add)              /* variable op1 plus op2 */                                                 \
  X(subtract)         /* variable op1 minus op2 */                                                \
  X(multiply)         /* variable op1 times op2 */                                                \
  X(divide)           /* variable op1 divided by op2 */                                           \
  X(square)           /* variable op1 squared */                                                  \
  X(squareroot)       /* the square root of variable op1 */                                       \
  X(increase)         /* variable op1 raised by op2 percent */                                    \
  X(decrease)         /* variable op1 lowered by op2 percent */                                   \
  X(forcepos)         /* variable op1 made positive */                                            \
  X(forceneg)         /* variable op1 made negative */                                            \
  X(maximize)         /* as read: compiled as a constrain without upper limit */                  \
  X(minimize)         /* as read: compiled as a constrain without lower limit */                  \
  X(constrain)        /* keeps variable op1 between op2 and op3 */                                \
  X(assigns)          /* text variable op1 takes text op2 (.text) */                              \
  X(joins)            /* text op2 is appended to variable op1 (.join) */                          \
  X(erases)           /* empties text variable op1 */                                             \
  X(spaces)           /* as read: compiled as spacebefore or spaceafter */                        \
  X(spacebefore)      /* op1 spaces before text variable op2 */                                   \
  X(spaceafter)       /* op1 spaces after text variable op2 */                                    \
  X(chanceeq)         /* test: roll op2 equals the chance op1 */                                  \
  X(chancele)         /* test: roll op2 is at most the chance op1 */                              \
  X(chancege)         /* test: roll op2 is at least the chance op1 */                             \
  X(ifthen)           /* test: variable op1 compared by operator op2 with op3 */                  \
  X(ifyes)            /* as read: compiled as ifthen, not equal to 0 */                           \
  X(ifno)             /* as read: compiled as ifthen, equal to 0 */                               \
  X(otherwise)        /* the rest of the line runs when the last test failed */                   \
  X(also)             /* the rest of the line runs under the condition of the line before */      \
  X(reroll)           /* recognised, compiles to nothing */                                       \
  X(gosubtable)       /* runs table op1 op2 times, with roll op3 when not empty */                \
  X(gototable)        /* recognised, compiles to nothing */                                       \
  X(return_)          /* does nothing: a called table returns at its end */                       \
  X(restart)          /* recognised, compiles to nothing */                                       \
  X(stop)             /* ends the run with the stop line */                                       \
  X(pause)            /* recognised, compiles to nothing */                                       \
  X(endfile)          /* an end mark; reading goes on */                                          \
  X(noop)             /* does nothing */                                                          \
  X(test)             /* writes words to the screen text; compiles to nothing */                  \
  X(invalid)          /* never made */                                                            \
  X(dummy)            /* does nothing: every new statement starts as one */                       \
  X(undefined)        /* the keyword of a line not yet classified */                              \
  X(snake)            /* never made: the last of the list */

// `return` is a C++ keyword, so its enumerator carries a trailing underscore;
// its listed name is still "return".
enum class OpCodeType : unsigned char {
#define ROLLWRIGHT_OPCODE_ENUM(name) name,
  ROLLWRIGHT_OPCODES(ROLLWRIGHT_OPCODE_ENUM)
#undef ROLLWRIGHT_OPCODE_ENUM
};

constexpr int kOpCodeCount = int(OpCodeType::snake) + 1;
static_assert(kOpCodeCount == 82);

// The name printed by the listing and by error messages.
std::string_view ShowOpcode(OpCodeType code);

// A set of opcodes, for the reader's classification tables.
class TOpCodeSet {
 public:
  constexpr TOpCodeSet(std::initializer_list<OpCodeType> codes) {
    for (OpCodeType c : codes) bits_[int(c) / 64] |= 1ull << (int(c) % 64);
  }
  constexpr bool Contains(OpCodeType c) const {
    return (bits_[int(c) / 64] >> (int(c) % 64)) & 1u;
  }

 private:
  unsigned long long bits_[2] = {0, 0};
};

}  // namespace rollwright
