// The terms of every column and label the tools and the host show: English key, Chinese
// name, the clsJBJS members behind it and its exact definition. `--lang zh` headers,
// `qz glossary` and docs/glossary.md all come from this one table.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace qztools {

enum class Lang { kEn, kZh };

struct Term {
  std::string_view key;      // the English header, CSV column and JSON key
  std::string_view group;    // section of the glossary (see glossaryGroups())
  std::string_view zh;       // the Chinese header
  std::string_view members;  // clsJBJS members that compute it; empty for none
  std::string_view definition;
};

// Every term, grouped, in glossary order.
std::span<const Term> terms();

// Sections of the glossary: key and title, in order.
struct Group {
  std::string_view key, title;
};
std::span<const Group> glossaryGroups();

// The term of a key, or nullptr. "hits_N" (N a whole number) is the term "hits_N".
const Term* findTerm(std::string_view key);

// The header of a key in a language: the key itself in English, its Chinese name in
// Chinese ("hits_30" is 近30期). Throws std::out_of_range for a key without a term, so
// that a header never goes out untranslated.
std::string label(std::string_view key, Lang lang);

// "en" or "zh" to a language; false for anything else.
bool parseLang(std::string_view text, Lang& lang);

}  // namespace qztools
