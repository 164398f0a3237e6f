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
  // kPartial[i] is the block of i eighths, with index 0 adding nothing: 19 eighths are two full
  // blocks and kPartial[3].
  static const char* const kPartial[] = {"", "▏", "▎", "▍", "▌", "▋", "▊", "▉"};
  std::string bar;
  for (int i = 0; i < eighths / 8; ++i) bar += "█";
  return bar + kPartial[eighths % 8];
}

std::string Percent(double probability) {
  const double percent = probability * 100;
  // A positive percent below 0.0005 would print as 0.000%, so it is marked as under 0.001%;
  // exactly 0 still prints 0.000%.
  if (percent > 0 && percent < 0.0005) return "<0.001%";
  char text[32];
  std::snprintf(text, sizeof text, "%.3f%%", percent);
  return text;
}

std::string Figure(double value) {
  char text[32];
  // Mapping -0 to 0 keeps "-0" out of the text; %.6g keeps six significant digits.
  std::snprintf(text, sizeof text, "%.6g", value == 0 ? 0.0 : value);
  return text;
}

std::string Padded(const std::string& text, size_t width) {
  // Right-aligns; a text longer than `width` is returned as it is.
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

}  // namespace

std::string ShortestNumber(double value) {
  if (value == 0) value = 0;  // no "-0"
  char text[64];
  // With no format or precision, to_chars writes the shortest text that reads back as the same
  // double.
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

namespace {

// Rows of a label, its percent and its bar, the most likely one's bar
// kOddsBarWidth characters long.
std::string Rows(const std::vector<std::pair<std::string, double>>& rows) {
  // A first pass finds the top probability and the widest label and percent, so the columns line
  // up.
  double most = 0;
  size_t labelWidth = 0, percentWidth = 0;
  for (const auto& [label, probability] : rows) {
    most = std::max(most, probability);
    labelWidth = std::max(labelWidth, label.size());
    percentWidth = std::max(percentWidth, Percent(probability).size());
  }
  std::string text;
  for (const auto& [label, probability] : rows) {
    // Bars are scaled to the top row and rounded to whole eighths: a row at half the top
    // probability gets kOddsBarWidth * 4 eighths.
    const int eighths = int(std::lround(probability / most * kOddsBarWidth * 8));
    text += Padded(label, labelWidth);
    text += "  ";
    text += Padded(Percent(probability), percentWidth);
    text += "  ";
    text += Bar(eighths);
    text += '\n';
  }
  return text;
}

}  // namespace

std::string OddsTable(const Odds& odds) {
  std::vector<std::pair<std::string, double>> rows;
  for (const Outcome& o : odds.Outcomes()) rows.emplace_back(ShortestNumber(o.value), o.probability);
  std::string text = Rows(rows);
  text += '\n';
  text += OddsSummary(odds);
  text += '\n';
  // The cut-off part is shown as a fraction of the probability, the failing part as a percent.
  if (odds.CutOff() > 0)
    text += "Open-ended dice can roll on without end: values beyond these, " + Figure(odds.CutOff()) +
            " of the probability in all, are left out\n";
  if (odds.Failing() > 0)
    text += "Ends with an error on " + Percent(odds.Failing()) + " of rolls: " +
            ToUtf8(ErrorMessage(odds.Failure()->code, odds.Failure()->info)) + "\n";
  return text;
}

std::string ApproximateOddsTable(const ApproximateOdds& odds) {
  std::vector<std::pair<std::string, double>> rows;
  for (const OddsBin& bin : odds.bins)
    rows.emplace_back(bin.low == bin.high ? std::to_string(bin.low)
                                          : std::to_string(bin.low) + "-" + std::to_string(bin.high),
                      bin.probability);
  return Rows(rows) + "\n" + ApproximateOddsSummary(odds) + "\n";
}

std::string ApproximateOddsSummary(const ApproximateOdds& odds) {
  return "Minimum " + std::to_string(odds.min) + ", maximum " + std::to_string(odds.max) +
         ", mean " + Figure(odds.mean) + ", standard deviation " + Figure(odds.standardDeviation);
}

std::string OddsSummary(const Odds& odds) {
  // Mean, standard deviation and median divide by Total(), so failing and cut-off parts are left
  // out of them.
  return "Minimum " + ShortestNumber(odds.Min()) + ", maximum " + ShortestNumber(odds.Max()) +
         ", mean " + Figure(odds.Mean()) + ", standard deviation " +
         Figure(odds.StandardDeviation()) + ", median " + ShortestNumber(odds.Median());
}

std::string OddsTsv(const Odds& odds) {
  std::string text;
  // Only value and probability per row, with no summary or leftovers, for tools that read the
  // columns.
  for (const Outcome& o : odds.Outcomes())
    text += ShortestNumber(o.value) + "\t" + ShortestNumber(o.probability) + "\n";
  return text;
}

}  // namespace rollwright
