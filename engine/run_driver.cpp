// The run driver: one run of a table file, from reset to the last flushed line.
#include <filesystem>

#include "engine.h"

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

void Engine::ResetRunCounters() {
  LinesWritten = 0;
  CharactersWritten = 0;
  StepsTaken = 0;
  callsToAbortCheck_ = 0;
  ReportingError = false;
}

void Engine::PrepareForEvaluation(const RunRequest& request) {
  request_ = request;
  prefs_ = host_.Preferences();
  ResetRunCounters();
  reader_ = ReaderState{};
  program_ = Program{};
  CreateSystemVariables();
  CurrentTable = CurrentEntry = CurrentLine = 1;
  GosubDepth = 0;
  ResetOutputForRun();
  LoopCounter = 0;
}

void Engine::ProcessTable(const RunRequest& request) {
  request_ = request;
  prefs_ = host_.Preferences();
  ResetRunCounters();

  std::string title = "Generating " + std::to_string(request_.timesToRun) + " " +
                      std::filesystem::path(request_.path).stem().string();
  host_.SetRunTitle(title);
  host_.SetPhase("Table parsing in progress");
  if (host_.LetMessagesThrough()) RaiseAbort();
  host_.ClearScreen();

  reader_ = ReaderState{};
  program_ = Program{};
  host_.SetButtonState(RunButtonState::Abort);
  host_.ClearOutput();
  CreateSystemVariables();

  ReadTable(request_.path);
  WriteListing();
  program_.OrderEntryRanges();

  CurrentTable = CurrentEntry = CurrentLine = 1;
  GosubDepth = 0;
  ResetOutputForRun();
  LoopCounter = 0;

  if (!prefs_.parseonly) {
    host_.SetPhase("Starting table execution");
    if (host_.LetMessagesThrough()) RaiseAbort();
    ExecuteTable(program_.NumTableHeaders() >= 1 ? program_.TableHeader[1].Name : Text(), request_.timesToRun);
    if (program_.TableHeader.Holds(CurrentTable))
      SetUserVarNumber(program_.SVmore_rolls, program_.TableHeader[CurrentTable].RollsToGo);
  }

  if (!PrintBuffer.empty()) FlushPrintBuffer();

  host_.SetPhase("Table execution complete.");
  host_.LetMessagesThrough();
  host_.SetButtonState(RunButtonState::Done);
}

}  // namespace rollwright
