// Checks of the names a program calls: tables called in texts or by gosub,
// tables reset, lists looked up, and the tables nothing can reach from the
// first one.
// Owners: reads Program only.
#include <vector>

#include "table_check.h"

namespace rollwright {
namespace {

class CallUses : public UsesCheck {
 public:
  CallUses(const Program& program, std::vector<CheckFinding>& findings)
      : program_(program), findings_(findings), calls_(size_t(program.NumTableHeaders()) + 1) {}

  void TableCall(int from, TextView name, bool inText, SourcePlace place) override {
    const int called = program_.TableNamed(name);
    if (called != ERRORCODE) {
      calls_[size_t(from)].push_back(called);
      return;
    }
    const Text call = inText ? U"call of [" + Text(name) + U"]" : U".gosub " + Text(name);
    Add(place, call + U": there is no table named " + Text(name));
  }
  void UnclosedCall(SourcePlace place) override {
    Add(place, U"'[' without ']': the text calls a table with no name, and the run ends there");
  }
  void TableReset(TextView name, SourcePlace place) override {
    if (program_.TableNamed(name) == ERRORCODE)
      Add(place, U".reset " + Text(name) + U": there is no table named " + Text(name));
  }
  void ListLookup(TextView name, SourcePlace place) override {
    if (program_.ListNamed(name) == ERRORCODE)
      Add(place, U".lookup through " + Text(name) + U": there is no list named " + Text(name));
  }

  // Tables that no chain of calls from the first table reaches.
  void Finish() override {
    const int tables = program_.NumTableHeaders();
    if (tables < 1) return;
    std::vector<bool> reached(size_t(tables) + 1, false);
    std::vector<int> toVisit{1};
    reached[1] = true;
    while (!toVisit.empty()) {
      const int table = toVisit.back();
      toVisit.pop_back();
      for (int called : calls_[size_t(table)])
        if (!reached[size_t(called)]) {
          reached[size_t(called)] = true;
          toVisit.push_back(called);
        }
    }
    const Text& first = program_.TableHeader[1].OriginalName;
    for (int t = 2; t <= tables; ++t) {
      if (reached[size_t(t)]) continue;
      const TableHeaderType& table = program_.TableHeader[t];
      Add(PlaceOf(table), U"table " + table.OriginalName + U" is never run: no call from the first table " +
                              first + U" reaches it");
    }
  }

 private:
  void Add(SourcePlace place, Text message) { findings_.push_back({place, std::move(message)}); }

  const Program& program_;
  std::vector<CheckFinding>& findings_;
  std::vector<std::vector<int>> calls_;  // by table: the tables it calls
};

}  // namespace

std::unique_ptr<UsesCheck> CallCheck(const Program& program, std::vector<CheckFinding>& findings) {
  return std::make_unique<CallUses>(program, findings);
}

}  // namespace rollwright
