// clsCP: LFE and GFE on real files, the published interface and late-bound calls, and
// the store in CFFile.dll beside the library.
#include "conf/cls_cp.h"

#include <gtest/gtest.h>

#include "conf/config_store.h"
#include "conf/scramble.h"
#include "conf/tests/support.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/registry.h"
#include "platform/platform.h"
#include "platform/testing/expect_error.h"
#include "platform/testing/fault_platform.h"
#include "platform/testing/temp_dir.h"

namespace qzconf {
namespace {

using namespace qzconf::testing;
using namespace qz::testing;
using qz::Text;

// Each test gets its own TempDir. path turns a file name inside it into the Text form that LFE and
// GFE take.
struct ClsCpFiles : ::testing::Test {
  TempDir dir;
  clsCP cp;
  Text path(const std::string& name) { return qz::fromUtf8(dir.file(name)); }
};

// All 65536 code units, U+0000 and lone surrogates included, put every byte value at both even and
// odd positions. The word-wise scrambler is checked against literalScramble's byte-by-byte rules.
TEST_F(ClsCpFiles, EveryCodeUnitSurvivesAFileInEveryType) {
  Text all(65536, u'\0');
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<char16_t>(i);
  for (int32_t type = 1; type <= 4; ++type) {
    SCOPED_TRACE(type);
    Text file = path("t" + std::to_string(type) + ".dll");
    cp.LFE(all, file, type);
    EXPECT_EQ(fileBytes(dir.file("t" + std::to_string(type) + ".dll")), literalScramble(all, type));
    // back starts non-empty, so the check proves GFE overwrites the caller's text rather than
    // appending to it.
    Text back = u"old";
    cp.GFE(back, file, type);
    EXPECT_EQ(back, all);
  }
}

TEST_F(ClsCpFiles, WritingAndReadingEdgeCases) {
  Text file = path("r.dll");
  int32_t type = 4;
  Text text = u"数 and more";
  cp.LFE(text, file, type);
  Text empty;
  cp.LFE(empty, file, type);  // an empty text replaces the file by an empty one
  EXPECT_EQ(fileBytes(dir.file("r.dll")), "");

  Text got = u"keep me";
  Text missing = path("missing.dll");
  // On a missing file, GFE creates it empty and sets got to the empty text.
  cp.GFE(got, missing, type);
  EXPECT_EQ(got, u"");
  EXPECT_TRUE(qz::Platform::current().fileExists(dir.file("missing.dll")));
  EXPECT_EQ(fileBytes(dir.file("missing.dll")), "");

  // "ab" gives four scrambled bytes; the stray fifth byte forms no code unit (5 / 2 = 2 units) and
  // is dropped.
  writeBytes(dir.file("odd.dll"), scrambleText(u"ab", 1) + "\x9B");
  Text odd = path("odd.dll");
  int32_t one = 1;
  cp.GFE(got, odd, one);
  EXPECT_EQ(got, u"ab");
}

// For types outside 1 to 4, LFE neither rewrites f.dll nor creates fresh.dll, and GFE leaves got
// alone.
TEST_F(ClsCpFiles, OtherTypesTouchNothing) {
  writeBytes(dir.file("f.dll"), "old bytes");
  Text file = path("f.dll"), fresh = path("fresh.dll");
  for (int32_t type : {0, 5, -1, 1000}) {
    Text text = u"new", got = u"kept";
    cp.LFE(text, file, type);
    cp.LFE(text, fresh, type);
    cp.GFE(got, fresh, type);
    EXPECT_EQ(got, u"kept");
  }
  EXPECT_EQ(fileBytes(dir.file("f.dll")), "old bytes");
  EXPECT_FALSE(qz::Platform::current().fileExists(dir.file("fresh.dll")));
}

// A missing folder raises 76. A folder, an empty path or a path holding U+0000 raises 75. A failed
// GFE leaves got as "kept".
TEST_F(ClsCpFiles, FileErrorsReachTheCallerAndLeaveTheTextAlone) {
  int32_t type = 1;
  Text text = u"abc", got = u"kept";
  Text noFolder = path("no/such.dll"), folder = qz::fromUtf8(dir.path()), blank;
  Text withNul = path("a") + u'\0' + u"b";
  struct {
    Text* path;
    int error;
  } cases[] = {{&noFolder, 76}, {&folder, 75}, {&blank, 75}, {&withNul, 75}};
  for (auto& c : cases) {
    SCOPED_TRACE(qz::toUtf8(*c.path));
    qz::expectError(c.error, [&] { cp.LFE(text, *c.path, type); });
    qz::expectError(c.error, [&] { cp.GFE(got, *c.path, type); });
    EXPECT_EQ(got, u"kept");
  }
  // The U+0000 case must not create a file named "a", so the path is not cut at the NUL.
  EXPECT_FALSE(qz::Platform::current().fileExists(dir.file("a")));
  // A failed write leaves neither a temporary nor a half file.
  writeBytes(dir.file("full.dll"), "old");
  // FaultyFiles wraps the real platform so that every append fails with disk full. ScopedPlatform
  // installs it until the end of the test.
  FaultyFiles files(qz::Platform::current());
  files.failAppendWith = qz::err::kDiskFull;
  qz::ScopedPlatform scope(files);
  Text full = path("full.dll");
  // The old content survives and no "full.dll.tmp-" temporary is left beside it.
  qz::expectError(61, [&] { cp.LFE(text, full, type); });
  EXPECT_EQ(fileBytes(dir.file("full.dll")), "old");
  EXPECT_EQ(files.listFolder(dir.path(), "full.dll.tmp-").size(), 0u);
}

// LFE and GFE take no lock: the store's methods call them while holding one.
TEST_F(ClsCpFiles, ScramblingTakesNoLock) {
  // Every lock attempt fails here, yet both calls succeed, which shows they never lock.
  FaultyFiles files(qz::Platform::current());
  files.failLockWith = qz::err::kPermissionDenied;
  qz::ScopedPlatform scope(files);
  Text text = u"x", got, file = path("x.dll");
  int32_t type = 2;
  cp.LFE(text, file, type);
  cp.GFE(got, file, type);
  EXPECT_EQ(got, u"x");
}

TEST(ClsCp, PublishesItsInterfaceAndIsCreatedByName) {
  qz::Ref<qz::Object> obj = qz::createObject("qzconf.clsCP");
  ASSERT_TRUE(std::dynamic_pointer_cast<clsCP>(obj));
  const qz::ClassInfo& info = obj->classInfo();
  EXPECT_EQ(info.iface.name, "_clsCP");
  std::vector<std::string> names;
  for (const auto& m : info.iface.members) {
    names.push_back(m.name);
    // Ids count from 1 in registration order: the id is compared after the name is pushed.
    EXPECT_EQ(m.id, static_cast<qz::DispId>(names.size()));
    // Every parameter is by reference, so a late-bound caller receives GFE's write into myStr1.
    for (const auto& p : m.params) EXPECT_TRUE(p.byRef) << m.name << " " << p.name;
  }
  EXPECT_EQ(names,
            (std::vector<std::string>{"LFE", "GFE", "PutConfig", "ReadConfig", "SaveConfig"}));

  // Late-bound: GFE writes the text back into the caller's variable, and only that.
  TempDir dir;
  std::vector<qz::Variant> args{qz::Variant(Text(u"数据")),
                                qz::Variant(qz::fromUtf8(dir.file("l.dll"))),
                                qz::Variant(int32_t{3})};
  // The lower-case name "lfe" still resolves.
  qz::invoke(obj, "lfe", qz::kMethod, args);
  EXPECT_EQ(fileBytes(dir.file("l.dll")), scrambleText(u"数据", 3));
  args[0] = qz::Variant(Text(u"before"));
  qz::invoke(obj, "GFE", qz::kMethod, args);
  EXPECT_EQ(args[0].toText(), u"数据");
  // Only the text argument changes; the type argument is still 3.
  EXPECT_EQ(args[2].toLong(), 3);
}

// The one test on the real CFFile.dll beside the library: it puts the file back as it
// found it.
TEST(ClsCp, StoreIsCFFileBesideTheLibrary) {
  const std::string path = libraryStorePath();
  qz::Platform& fs = qz::Platform::current();
  EXPECT_EQ(path,
            fs.moduleFolder(reinterpret_cast<const void*>(&libraryStorePath)) + "/CFFile.dll");
  EXPECT_EQ(path, fs.programFolder() + "/CFFile.dll");  // tests run from the output folder
  struct Restore {
    std::string path;
    bool existed, lockExisted;
    std::string bytes;
    // The destructor runs on any exit from the test. It puts back the old bytes or deletes a file
    // the test created, and removes the lock file only if the test made it.
    ~Restore() {
      qz::Platform& fs = qz::Platform::current();
      if (existed)
        fs.atomicReplace(path, bytes);
      else if (fs.fileExists(path))
        fs.deleteFile(path);
      if (!lockExisted && fs.fileExists(path + ".lock")) fs.deleteFile(path + ".lock");
    }
  } restore{path, fs.fileExists(path), fs.fileExists(path + ".lock"),
            fs.fileExists(path) ? fs.readFile(path, false) : std::string()};

  qz::Ref<qz::Object> cp = qz::createObject("qzconf.clsCP");
  std::vector<qz::Variant> text{qz::Variant(Text(u"GetVer=2011-01-02 16:05:09@PassVer=x"))};
  // SaveConfig replaces the whole store text with these two entries.
  qz::invoke(cp, "SaveConfig", qz::kMethod, text);
  std::vector<qz::Variant> put{qz::Variant(Text(u"PassVer")),
                               qz::Variant(Text(u"2011-01-05 09:30:00"))};
  // PutConfig rewrites the existing PassVer entry in place, so the file equals the type-1 scramble
  // of the edited text.
  qz::Variant result = qz::invoke(cp, "PutConfig", qz::kMethod, put);
  EXPECT_TRUE(result.isEmpty());
  EXPECT_EQ(fileBytes(path),
            scrambleText(u"GetVer=2011-01-02 16:05:09@PassVer=2011-01-05 09:30:00", 1));
  std::vector<qz::Variant> key{qz::Variant(Text(u"GetVer"))};
  // ReadConfig returns the text after the first "="; the value holds no further "=", so it comes
  // back whole.
  EXPECT_EQ(qz::invoke(cp, "ReadConfig", qz::kMethod, key).toText(), u"2011-01-02 16:05:09");
}

}  // namespace
}  // namespace qzconf
