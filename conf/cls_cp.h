// clsCP: texts kept in scrambled files (LFE, GFE) and the key/value store in CFFile.dll
// beside this library (PutConfig, ReadConfig, SaveConfig).
#pragma once

#include <cstdint>

#include "platform/automation/object.h"

namespace qzconf {

class clsCP : public qz::Object {
  QZ_OBJECT(clsCP)
 public:
  // Writes myStr1 scrambled with myType (1..4; any other type does nothing) to the file
  // myStr2, replacing it atomically.
  void LFE(qz::Text& myStr1, qz::Text& myStr2, int32_t& myType);
  // Reads the file myStr2 (created empty when missing) scrambled with myType into
  // myStr1; myStr1 is left as it was on any error or another type.
  void GFE(qz::Text& myStr1, qz::Text& myStr2, int32_t& myType);
  // Sets myKey to myValue in the store; the result is always Empty.
  qz::Variant PutConfig(qz::Text& myKey, qz::Text& myValue);
  // The value of myKey in the store, or the empty text.
  qz::Text ReadConfig(qz::Text& myKey);
  // Replaces the store's whole text.
  void SaveConfig(qz::Text& myStr);
};

}  // namespace qzconf
