// The terms table: one entry per key, every entry named in Chinese, every member it
// names published by clsJBJS, and labels that refuse an unknown key.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

#include "calc/clsjbjs.h"
#include "platform/automation/dispatch.h"
#include "tools/glossary.h"
#include "tools/terms.h"
#include "tools/text_width.h"

namespace qztools {
namespace {

TEST(Terms, EveryTermIsCompleteAndNamesRealMembers) {
  qzcalc::clsJBJS jb;
  std::set<std::string_view> keys, groups;
  for (const Group& g : glossaryGroups()) groups.insert(g.key);
  for (const Term& t : terms()) {
    SCOPED_TRACE(std::string(t.key));
    EXPECT_TRUE(keys.insert(t.key).second) << "duplicate key";
    EXPECT_TRUE(groups.count(t.group));
    EXPECT_FALSE(t.zh.empty());
    EXPECT_FALSE(t.definition.empty());
    std::string_view members = t.members;
    while (!members.empty()) {
      size_t comma = members.find(", ");
      std::string_view m = members.substr(0, comma);
      EXPECT_NO_THROW(qz::idOfName(jb, m)) << m;
      members = comma == std::string_view::npos ? "" : members.substr(comma + 2);
    }
  }
}

TEST(Terms, LabelsInBothLanguages) {
  EXPECT_EQ(label("sum", Lang::kEn), "sum");
  EXPECT_EQ(label("sum", Lang::kZh), "和值");
  EXPECT_EQ(label("current_omission", Lang::kZh), "当前遗漏");
  EXPECT_EQ(label("hits_30", Lang::kZh), "近30期");
  EXPECT_EQ(label("hits_30", Lang::kEn), "hits_30");
  EXPECT_THROW(label("hits_x", Lang::kZh), std::out_of_range);
  EXPECT_THROW(label("no_such_column", Lang::kEn), std::out_of_range);
  Lang lang = Lang::kEn;
  EXPECT_TRUE(parseLang("zh", lang));
  EXPECT_EQ(lang, Lang::kZh);
  EXPECT_FALSE(parseLang("fr", lang));
}

TEST(TextWidth, WideCharactersTakeTwoColumns) {
  EXPECT_EQ(displayWidth("sum"), 3u);
  EXPECT_EQ(displayWidth("和值"), 4u);
  EXPECT_EQ(displayWidth("AC值"), 4u);
  EXPECT_EQ(displayWidth("０１"), 4u);               // full-width digits
  EXPECT_EQ(displayWidth("\x1b[41m07\x1b[0m"), 2u);  // colour takes no room
  EXPECT_EQ(padRight("和值", 6), "和值  ");
  EXPECT_EQ(padLeft("冷", 4), "  冷");
  EXPECT_EQ(padLeft("toolong", 3), "toolong");
}

TEST(Glossary, EveryTermInBothForms) {
  const std::string text = glossaryText(80), markdown = glossaryMarkdown();
  for (const Term& t : terms()) {
    EXPECT_NE(text.find("  " + std::string(t.key) + "  " + std::string(t.zh)), std::string::npos)
        << t.key;
    EXPECT_NE(markdown.find("| `" + std::string(t.key) + "` | " + std::string(t.zh) + " |"),
              std::string::npos)
        << t.key;
  }
  // The digit games' prime convention, stated with the numbers it gives.
  EXPECT_NE(text.find("primes (1 counts, 0 does not): 1 2 3 5 7\n"), std::string::npos);
  std::istringstream lines(text);
  for (std::string l; std::getline(lines, l);) EXPECT_LE(displayWidth(l), 80u) << l;
  // A definition holding '|' stays inside its table cell.
  EXPECT_NE(markdown.find("differences \\|a - b\\|"), std::string::npos);
}

}  // namespace
}  // namespace qztools
