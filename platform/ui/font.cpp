// StdFont and its published interface.
#include "platform/ui/font.h"

#include "platform/automation/binder.h"
#include "platform/automation/error.h"
#include "platform/automation/registry.h"

namespace qz::ui {

StdFont::StdFont(FontSpec spec) : spec_(std::move(spec)) {}

void StdFont::setSize(double points) {
  // Written as a negated range test, so NaN, which fails every comparison, is rejected too.
  if (!(points > 0 && points <= 2160)) raise(err::kInvalidPropertyValue);
  spec_.points = points;
}

// Each of the two setters rewrites both bold and weight, so the two always agree.
void StdFont::setBold(bool bold) {
  spec_.bold = bold;
  spec_.weight = bold ? 700 : 400;
}

// The range is checked before anything is stored, so a rejected weight changes nothing. 551 reads
// as bold and 550 does not.
void StdFont::setWeight(int16_t weight) {
  if (weight < 1 || weight > 1000) raise(err::kInvalidPropertyValue);
  spec_.weight = weight;
  spec_.bold = weight > 550;
}

// Only 0 to 255 is accepted; 256 raises 380 and the old charset stays.
void StdFont::setCharset(int16_t charset) {
  if (charset < 0 || charset > 255) raise(err::kInvalidPropertyValue);
  spec_.charset = charset;
}

// Copies the FontSpec into a new object, so later changes to either font do not reach the other.
Ref<StdFont> StdFont::clone() const {
  return std::make_shared<StdFont>(spec_);
}

// Nothing equals only Nothing. Two objects compare by their FontSpec, not by identity, so a clone
// matches its source.
bool sameFont(const Ref<StdFont>& a, const Ref<StdFont>& b) {
  if (!a || !b) return !a && !b;
  return a->spec() == b->spec();
}

// Built once on first use. Name is the default member, and each property pairs a getter with a let
// setter, so the range checks apply to late-bound writes too.
const ClassInfo& StdFont::staticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<StdFont>("qzplatform", "StdFont", "{5B0E6C21-93A4-4F7D-B2C8-1D6E4A7F0B41}",
                            "{5B0E6C21-93A4-4F7D-B2C8-1D6E4A7F0B42}")
          .get<&StdFont::Name>("Name")
          .defaultMember()
          .let<&StdFont::setName>("Name")
          .get<&StdFont::Size>("Size")
          .let<&StdFont::setSize>("Size")
          .get<&StdFont::Bold>("Bold")
          .let<&StdFont::setBold>("Bold")
          .get<&StdFont::Italic>("Italic")
          .let<&StdFont::setItalic>("Italic")
          .get<&StdFont::Underline>("Underline")
          .let<&StdFont::setUnderline>("Underline")
          .get<&StdFont::Strikethrough>("Strikethrough")
          .let<&StdFont::setStrikethrough>("Strikethrough")
          .get<&StdFont::Weight>("Weight")
          .let<&StdFont::setWeight>("Weight")
          .get<&StdFont::Charset>("Charset")
          .let<&StdFont::setCharset>("Charset")
          .notes({{"Name", "The typeface's name (the default member), as 宋体."},
                  {"Size", "The size in points, above 0 and at most 2160 (else error 380)."},
                  {"Bold", "Bold or not; setting it makes Weight 700 or 400."},
                  {"Italic", "Italic or not."},
                  {"Underline", "Underlined or not."},
                  {"Strikethrough", "Struck through or not."},
                  {"Weight", "The weight, 1 to 1000 (else error 380); Bold is true above 550."},
                  {"Charset", "The character set number, 0 to 255 (134 is GB2312)."}})
          .build();
  return info;
}

}  // namespace qz::ui

// Registers StdFont, so createObject("qzplatform.StdFont") can build it.
QZ_REGISTER_CLASSES(qz::ui::StdFont)
