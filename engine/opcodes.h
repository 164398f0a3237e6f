// Statement kinds of the table language, in their fixed order.
//
// The order is part of the language's listing: each opcode's number is its
// position, and the listing prints the names exactly as written here.
#pragma once

#include <initializer_list>
#include <string_view>

namespace rollwright {

#define ROLLWRIGHT_OPCODES(X)                                                    \
  X(table) X(list) X(endlist) X(init) X(endinit) X(seed) X(versionlimit)         \
  X(autoentry) X(variable) X(include) X(exclude) X(endexc) X(places)             \
  X(defaultplaces) X(truncate) X(roundvar) X(roll) X(rollover) X(over) X(under)  \
  X(morethan) X(lockout) X(clear) X(resettable) X(printout) X(screenout)         \
  X(fillin) X(timestamp) X(linenumber) X(linenumberset) X(linenumberformat)      \
  X(linewidth) X(indent) X(hangindent) X(outdent) X(formfeed) X(clearscreen)     \
  X(ask) X(blankline) X(assignment) X(lookup) X(add) X(subtract) X(multiply)     \
  X(divide) X(square) X(squareroot) X(increase) X(decrease) X(forcepos)          \
  X(forceneg) X(maximize) X(minimize) X(constrain) X(assigns) X(joins) X(erases) \
  X(spaces) X(spacebefore) X(spaceafter) X(chanceeq) X(chancele) X(chancege)     \
  X(ifthen) X(ifyes) X(ifno) X(otherwise) X(also) X(reroll) X(gosubtable)        \
  X(gototable) X(return_) X(restart) X(stop) X(pause) X(endfile) X(noop) X(test) \
  X(invalid) X(dummy) X(undefined) X(snake)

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
