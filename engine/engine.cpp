// Construction of an engine: its character sets.
#include "engine.h"

namespace rollwright {

Engine::Engine(EngineHost& host, RandomGenerator& random) : host_(host), random_(random) {
  for (char32_t c : {U'\t', U'\n', U'\r', U' '}) Whitespace.member[c] = true;
  CommentChars.member[U':'] = true;
  // A statement without a keyword is a print statement when it starts with one
  // of these: "!" to ",", "/", and ";" to "~".
  for (char32_t c = 33; c <= 44; ++c) ImplicitPrintChars.member[c] = true;
  ImplicitPrintChars.member[U'/'] = true;
  for (char32_t c = 59; c <= 126; ++c) ImplicitPrintChars.member[c] = true;
}

}  // namespace rollwright
