// The editor syntax file (linux/syntax/rollwright.xml) lists exactly the
// keywords of the engine's keyword table, so that a keyword added to the
// language is highlighted and a word that is none is not.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "keywords.h"

namespace rollwright {
namespace {

std::string ReadFile(const char* path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The <item> words of the syntax file's list called `name`.
std::set<std::string> SyntaxList(const std::string& xml, const std::string& name) {
  const std::string open = "<list name=\"" + name + "\">";
  const size_t begin = xml.find(open);
  if (begin == std::string::npos) return {};
  const size_t end = xml.find("</list>", begin);
  const std::string list = xml.substr(begin, end - begin);
  std::set<std::string> items;
  static const std::regex item("<item>\\s*([^<\\s]+)\\s*</item>");
  for (auto it = std::sregex_iterator(list.begin(), list.end(), item); it != std::sregex_iterator();
       ++it)
    items.insert((*it)[1]);
  return items;
}

TEST(syntax_file, lists_every_keyword_of_the_language_and_no_other) {
  const std::string xml = ReadFile(ROLLWRIGHT_SYNTAX_FILE);
  ASSERT_FALSE(xml.empty()) << ROLLWRIGHT_SYNTAX_FILE;
  std::set<std::string> engine;
  for (const KeywordTableType& row : KeywordTable())
    engine.insert(std::string(row.Keyword.begin(), row.Keyword.end()));  // ASCII only
  EXPECT_EQ(SyntaxList(xml, "keywords"), engine);
}

}  // namespace
}  // namespace rollwright
