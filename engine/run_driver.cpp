// The run driver: one run of a table file, from fresh owners to the last
// flushed line.
// Owners: assigns fresh ones at the start of every run.
#include <filesystem>

#include "engine.h"
#include "plain_set_tables.h"
#include "plain_tables.h"
#include "system_texts.h"

namespace rollwright {

void Engine::CreateSystemVariables() {
  AddNewUserVar(U"$roll", uvInteger);
  program_.SVroll = program_.NumUserVars();
  AddNewUserVar(U"$RollText", uvText);
  program_.SVrolltext = program_.NumUserVars();
  AddNewUserVar(U"$more_rolls", uvInteger);
  program_.SVmore_rolls = program_.NumUserVars();
  AddNewUserVar(U"$last_number", uvInteger);
  program_.SVlast_number = program_.NumUserVars();
  AddNewUserVar(U"$table_name", uvText);
  program_.SVtable_name = program_.NumUserVars();
}

void Engine::MarkPlainTables() {
  // Observed runs count and trace what plain passes leave out: they never take them.
  if (observed_ || !plainPassesAllowed_) return;
  std::vector<PlainTable> found(size_t(program_.NumTableHeaders()) + 1);
  for (int t = 1; t <= program_.NumTableHeaders(); ++t) found[size_t(t)] = FindPlainTable(program_, t);
  FindOneChoiceTables(program_, found);
  for (int t = 1; t <= program_.NumTableHeaders(); ++t) {
    TableRun& table = run_.Tables[size_t(t)];
    // A table plain but for its sets takes the plain passes too; it is never
    // a leaf, nor a table of one chosen entry (FindOneChoiceTables ran on
    // the plain tables alone, so no table calling it is one either).
    const PlainTable plain =
        found[size_t(t)].plain ? found[size_t(t)] : FindPlainTableWithSets(program_, t);
    table.PlainPasses = plain.plain;
    table.PlainRoll = plain.roll;
    table.LeafCalls = found[size_t(t)].leaf;
    table.OneChoicePasses = found[size_t(t)].oneChoice;
    if (table.OneChoicePasses) table.OnePassCallSteps = OnePassCallCharges(t);
  }
}

void Engine::BeginRun(const RunRequest& request) {
  request_ = request;
  prefs_ = host_.Preferences();
  program_ = Program{};
  reader_ = ReaderState{};
  run_ = RunState{};
  out_.BeginRun(prefs_.PrefWidth, request_.limits, prefs_.debugcode);
  observed_ = prefs_.debugcode || request_.countChoices;
}

void Engine::PrepareForEvaluation(const RunRequest& request) {
  BeginRun(request);
  CreateSystemVariables();
  run_.MakeRoomFor(program_.NumTableHeaders(), program_.NumTableEntries(), program_.NumUserVars());
}

void Engine::ProcessTable(const RunRequest& request) {
  BeginRun(request);

  std::string title = "Generating " + std::to_string(request_.timesToRun) + " " +
                      std::filesystem::path(request_.path).stem().string();
  host_.SetRunTitle(title);
  host_.SetPhase("Table parsing in progress");
  if (host_.LetMessagesThrough()) RaiseAbort();
  host_.ClearScreen();

  host_.SetButtonState(RunButtonState::Abort);
  host_.ClearOutput();
  CreateSystemVariables();

  ReadTable(request_.path);
  WriteListing();
  program_.OrderEntryRanges();

  // Entries run only in passes and init blocks. A run that makes no pass of
  // the table it calls (-n 0) and finds no init block there to call other
  // tables runs none: it needs neither the entries' run values nor the index
  // of rolls, which for a big file are as long as its entries. The table
  // called is the last of the first table's name, as the call finds it.
  const int called = program_.NumTableHeaders() >= 1 ? program_.TableNamed(program_.TableHeader[1].Name)
                                                      : ERRORCODE;
  const bool entriesMayRun =
      !prefs_.parseonly &&
      (request_.timesToRun > 0 || (called != ERRORCODE && program_.TableHeader[called].NumInits > 0));
  if (entriesMayRun) program_.IndexEntryRolls();
  run_.MakeRoomFor(program_.NumTableHeaders(), entriesMayRun ? program_.NumTableEntries() : 0,
                   program_.NumUserVars());
  if (request_.countChoices) run_.StartCounting(program_.NumTableHeaders(), program_.NumTableEntries());

  if (!prefs_.parseonly) {
    host_.SetPhase("Starting table execution");
    if (host_.LetMessagesThrough()) RaiseAbort();
    // An empty file, or one of comments only, is named for what it is rather
    // than as a call of a table without a name. The line is the last one read.
    if (program_.NumTableHeaders() == 0)
      DropDeadOf(erNoTableInFile, {}, reader_.CurrentLineNum);
    // Looked for only when passes will be made: the look walks the whole
    // program, which reading a large file with no passes (-n 0) need not pay.
    if (request_.timesToRun > 0) {
      run_.KeepSystemTexts = MayReadSystemTexts(program_);
      MarkPlainTables();
    }
    ExecuteTable(program_.TableHeader[1].Name, request_.timesToRun);
    if (program_.TableHeader.Holds(run_.CurrentTable))
      SetUserVarNumber(program_.SVmore_rolls, run_.Tables[run_.CurrentTable].RollsToGo);
  }

  if (!out_.State().PrintBuffer.empty()) out_.FlushPrintBuffer();

  host_.SetPhase("Table execution complete.");
  host_.LetMessagesThrough();
  host_.SetButtonState(RunButtonState::Done);
}

}  // namespace rollwright
