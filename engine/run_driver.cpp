// The run driver: one run of a table file, from reset to the last flushed line.
#include <filesystem>

#include "engine.h"

namespace rollwright {

void Engine::ResetReaderState() {
  CloseTableFiles();
  CumulativeLineNum = 0;
  TableBytesRead = 0;
  AtLeastOneTable = false;
  InExclude = false;
  TFtop = 0;
  RecycleLine = false;
  TypeOfUnit = utTable;
  DoingPredicate = false;
  ChanceState = csNone;
  ClearAutoEntry();
}

void Engine::ResetPools() {
  TableHeader.Reset();
  TableEntry.Reset();
  TableLine.Reset();
  ListHeader.Reset();
  ListLine.Reset();
  UserVar.Reset();
  NumberOp.Reset();
  TextOp.Reset();
  SourceTexts.Reset();
  tableIndex_.Clear();
  textPlans_.clear();  // the texts they cut up are gone
  listIndex_.Clear();
  userVarIndex_.clear();
}

void Engine::CreateSystemVariables() {
  AddNewUserVar(U"$roll", uvInteger);
  SVroll = NumUserVars();
  AddNewUserVar(U"$RollText", uvText);
  SVrolltext = NumUserVars();
  AddNewUserVar(U"$more_rolls", uvInteger);
  SVmore_rolls = NumUserVars();
  AddNewUserVar(U"$last_number", uvInteger);
  SVlast_number = NumUserVars();
  AddNewUserVar(U"$table_name", uvText);
  SVtable_name = NumUserVars();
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
  ResetReaderState();
  ResetPools();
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

  ResetReaderState();
  ResetPools();
  host_.SetButtonState(RunButtonState::Abort);
  host_.ClearOutput();
  CreateSystemVariables();

  ReadTable(request_.path);
  WriteListing();
  OrderEntryRanges();

  CurrentTable = CurrentEntry = CurrentLine = 1;
  GosubDepth = 0;
  ResetOutputForRun();
  LoopCounter = 0;

  if (!prefs_.parseonly) {
    host_.SetPhase("Starting table execution");
    if (host_.LetMessagesThrough()) RaiseAbort();
    ExecuteTable(NumTableHeaders() >= 1 ? TableHeader[1].Name : Text(), request_.timesToRun);
    if (TableHeader.Holds(CurrentTable))
      SetUserVarNumber(SVmore_rolls, TableHeader[CurrentTable].RollsToGo);
  }

  if (!PrintBuffer.empty()) FlushPrintBuffer();

  host_.SetPhase("Table execution complete.");
  host_.LetMessagesThrough();
  host_.SetButtonState(RunButtonState::Done);
}

}  // namespace rollwright
