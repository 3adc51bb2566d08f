// clsCP's members and published interface.
#include "conf/cls_cp.h"

#include "conf/config_store.h"
#include "conf/scramble.h"
#include "conf/scrambled_file.h"
#include "platform/automation/binder.h"
#include "platform/automation/registry.h"

namespace qzconf {

using qz::guardMemory;
using qz::Text;

// A type outside 1 to 4 returns before the path is converted, so with such a type even an empty
// path or one holding U+0000 raises nothing and no file is touched.
void clsCP::LFE(Text& myStr1, Text& myStr2, int32_t& myType) {
  if (!isScrambleType(myType)) return;
  guardMemory([&] { writeScrambledFile(myStr1, filePath(myStr2), myType); });
}

// myStr1 is assigned only after readScrambledFile has returned, so a file error leaves the
// caller's text as it was.
void clsCP::GFE(Text& myStr1, Text& myStr2, int32_t& myType) {
  if (!isScrambleType(myType)) return;
  guardMemory([&] { myStr1 = readScrambledFile(filePath(myStr2), myType); });
}

// Each call builds a fresh ConfigStore on libraryStorePath, so nothing is kept between calls and
// the store path is resolved again every time.
qz::Variant clsCP::PutConfig(Text& myKey, Text& myValue) {
  guardMemory([&] { ConfigStore(libraryStorePath()).put(myKey, myValue); });
  return {};
}

Text clsCP::ReadConfig(Text& myKey) {
  return guardMemory([&] { return ConfigStore(libraryStorePath()).read(myKey); });
}

void clsCP::SaveConfig(Text& myStr) {
  guardMemory([&] { ConfigStore(libraryStorePath()).save(myStr); });
}

// The static is built once, on first use. The registration order fixes the published order, and
// the tests expect dispatch ids 1 to 5 in this order.
const qz::ClassInfo& clsCP::staticClassInfo() {
  static const qz::ClassInfo info =
      qz::ClassBuilder<clsCP>("qzconf", "clsCP", "{5E1B7C40-3A2D-4F6E-9C81-2D4B6A8F0C11}",
                              "{5E1B7C40-3A2D-4F6E-9C81-2D4B6A8F0C12}")
          .method<&clsCP::LFE>("LFE", {"myStr1", "myStr2", "myType"})
          .help("Writes a text to a file in one of the scrambles 1 to 4")
          .method<&clsCP::GFE>("GFE", {"myStr1", "myStr2", "myType"})
          .help("Reads a text from a file written with scramble 1 to 4")
          .method<&clsCP::PutConfig>("PutConfig", {"myKey", "myValue"})
          .help("Stores a setting in CFFile.dll")
          .method<&clsCP::ReadConfig>("ReadConfig", {"myKey"})
          .help("Reads a setting from CFFile.dll")
          .method<&clsCP::SaveConfig>("SaveConfig", {"myStr"})
          .help("Replaces the whole text of CFFile.dll")
          .build();
  return info;
}

}  // namespace qzconf

// This registration is what lets createObject("qzconf.clsCP") find the class by name.
QZ_REGISTER_CLASSES(qzconf::clsCP)
