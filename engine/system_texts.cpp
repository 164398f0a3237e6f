// Whether a program can read $table_name or $RollText (see system_texts.h).
// Owners: reads Program only.
#include "system_texts.h"

namespace rollwright {
namespace {

bool HoldsDollar(TextView text) { return text.find(U'$') != TextView::npos; }

bool LinksTo(const TableLineType& line, int var) {
  return (line.Operand1Flavor == ofVar && line.Operand1Link == var) ||
         (line.Operand2Flavor == ofVar && line.Operand2Link == var) ||
         (line.Operand3Flavor == ofVar && line.Operand3Link == var);
}

}  // namespace

bool MayReadSystemTexts(const Program& program) {
  for (int n = 1; n <= program.NumTextOps(); ++n)  // the stored UTF-8: nothing is decoded
    if (program.TextOp.Utf8(n).find('$') != std::string_view::npos) return true;
  for (int n = 1; n <= program.NumListLines(); ++n)
    if (HoldsDollar(program.ListLine[n].Xlate)) return true;
  for (int n = 1; n <= program.NumTableHeaders(); ++n)
    if (HoldsDollar(program.TableHeader[n].OriginalName)) return true;
  for (int n = 1; n <= program.NumTableLines(); ++n) {
    const TableLineType& line = program.TableLine[n];
    if (LinksTo(line, program.SVtable_name) || LinksTo(line, program.SVrolltext)) return true;
  }
  return false;
}

}  // namespace rollwright
