// The odds of an expression as a readable table and as tab-separated rows.
#include "odds_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace rollwright {

namespace {

// A bar of `eighths` eighths of a character: full blocks, then one partial block.
std::string Bar(int eighths) {
  static const char* const kPartial[] = {"", "▏", "▎", "▍", "▌", "▋", "▊", "▉"};
  std::string bar;
  for (int i = 0; i < eighths / 8; ++i) bar += "█";
  return bar + kPartial[eighths % 8];
}

std::string Percent(double probability) {
  const double percent = probability * 100;
  if (percent > 0 && percent < 0.0005) return "<0.001%";
  char text[32];
  std::snprintf(text, sizeof text, "%.3f%%", percent);
  return text;
}

std::string Figure(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value == 0 ? 0.0 : value);
  return text;
}

std::string Padded(const std::string& text, size_t width) {
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

}  // namespace

std::string ShortestNumber(double value) {
  if (value == 0) value = 0;  // no "-0"
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

std::string OddsTable(const Odds& odds) {
  const std::vector<Outcome>& outcomes = odds.Outcomes();
  double most = 0;
  size_t valueWidth = 0, percentWidth = 0;
  for (const Outcome& o : outcomes) {
    most = std::max(most, o.probability);
    valueWidth = std::max(valueWidth, ShortestNumber(o.value).size());
    percentWidth = std::max(percentWidth, Percent(o.probability).size());
  }
  std::string text;
  for (const Outcome& o : outcomes) {
    const int eighths = int(std::lround(o.probability / most * kOddsBarWidth * 8));
    text += Padded(ShortestNumber(o.value), valueWidth);
    text += "  ";
    text += Padded(Percent(o.probability), percentWidth);
    text += "  ";
    text += Bar(eighths);
    text += '\n';
  }
  text += '\n';
  text += OddsSummary(odds);
  text += '\n';
  if (odds.CutOff() > 0)
    text += "Open-ended dice can roll on without end: values beyond these, " + Figure(odds.CutOff()) +
            " of the probability in all, are left out\n";
  if (odds.Failing() > 0)
    text += "Ends with an error on " + Percent(odds.Failing()) + " of rolls: " +
            ToUtf8(ErrorMessage(odds.Failure()->code, odds.Failure()->info)) + "\n";
  return text;
}

std::string OddsSummary(const Odds& odds) {
  return "Minimum " + ShortestNumber(odds.Min()) + ", maximum " + ShortestNumber(odds.Max()) +
         ", mean " + Figure(odds.Mean()) + ", standard deviation " +
         Figure(odds.StandardDeviation()) + ", median " + ShortestNumber(odds.Median());
}

std::string OddsTsv(const Odds& odds) {
  std::string text;
  for (const Outcome& o : odds.Outcomes())
    text += ShortestNumber(o.value) + "\t" + ShortestNumber(o.probability) + "\n";
  return text;
}

}  // namespace rollwright
