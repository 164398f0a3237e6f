// Whether a program can ever read the text system variables ($table_name and
// $RollText). A run stores them at every table call and roll; a program that
// cannot read them is spared those copies.
#pragma once

#include "program.h"

namespace rollwright {

// False only when nothing in the program can name either variable: no
// statement links to one, and no compiled text, list line or table name holds
// a "$" (a variable is read by a name written in such a text, and the names of
// the system variables alone start with "$"). Every text a run builds is made
// of these, numbers and table names, so none of them can name one either.
bool MayReadSystemTexts(const Program& program);

}  // namespace rollwright
