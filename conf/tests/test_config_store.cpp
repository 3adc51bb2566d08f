// The configuration store on a file of its own: the entry rules as tables, then the
// file's safety — locking, failed writes, stale temporaries and power loss.
#include "conf/config_store.h"

#include <gtest/gtest.h>

#include <optional>

#include "conf/scramble.h"
#include "conf/tests/support.h"
#include "platform/platform.h"
#include "platform/testing/expect_error.h"
#include "platform/testing/fault_platform.h"
#include "platform/testing/temp_dir.h"

namespace qzconf {
namespace {

using namespace qzconf::testing;
using namespace qz::testing;
using qz::Text;

// A null text makes StoreFile write no file at all, so these rows start with the store's file
// absent, unlike the rows with u"", which start with an empty file.
constexpr const char16_t* kMissing = nullptr;  // no file before the call

// Gives each case its own folder, file and store. The members must stay in this order, because
// path is built from dir and store from path, and members are initialised in declaration order.
struct StoreFile {
  TempDir dir;
  std::string path = dir.file("CFFile.dll");
  ConfigStore store{path};
  explicit StoreFile(const char16_t* text) {
    // The file is stored with scramble type 1, the same form that the put table expects back in
    // the file's bytes.
    if (text) writeBytes(path, scrambleText(text, 1));
  }
  std::string bytes() const { return fileBytes(path); }
};

// Rows show how a read walks the "@"-separated entries. The key is compared, case and all, with
// the stored key after spaces are trimmed. The value is taken up to the next "=". The first match
// wins. A single trailing "@" ends the text. An empty entry met before the key is found, or a
// matching entry without "=", raises 9. Blank text, or text that is only "@", reads as empty.
TEST(ConfigStore, ReadConfigFollowsTheEntryRules) {
  struct Case {
    const char16_t* text;
    const char16_t* key;
    std::optional<const char16_t*> value;  // nullopt: error 9
  } cases[] = {
      {kMissing, u"GetVer", u""},
      {u"", u"GetVer", u""},
      {u"GetVer=2011-01-02 16:05:09@PassVer=2011-01-05 09:30:00", u"GetVer",
       u"2011-01-02 16:05:09"},
      {u"GetVer=2011-01-02 16:05:09@PassVer=2011-01-05 09:30:00", u"PassVer",
       u"2011-01-05 09:30:00"},
      {u"A=1", u"B", u""},
      {u"A=", u"A", u""},
      {u" GetVer =x", u"GetVer", u"x"},
      {u"\tA=1", u"A", u""},  // only U+0020 is trimmed
      {u"A=1", u" A", u""},   // the caller's key is not trimmed
      {u"a=1", u"A", u""},
      {u"A=1=2", u"A", u"1"},
      {u"A=1", u"A=1", u""},  // a key holding "=" is never found
      {u"K=a@b", u"K", u"a"},
      {u"K=a@b", u"b", std::nullopt},  // "@" in a value made an entry without "="
      {u"A=1@A=2", u"A", u"1"},
      {u"A=1@", u"A", u"1"},
      {u"A=1@@", u"A", u"1"},  // the search stops before the empty entry
      {u"A=1@@", u"B", std::nullopt},
      {u"@A=1", u"A", std::nullopt},
      {u"A=1@@B=2", u"B", std::nullopt},
      {u"A@B=2", u"A", std::nullopt},
      {u"A@B=2", u"B", u"2"},
      {u"   ", u"A", u""},
      {u"@", u"A", u""},
      {u"数=值@键 = 旧 =x", u"键", u" 旧 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(qz::toUtf8(c.text ? c.text : u"(missing)") + " / " + qz::toUtf8(c.key));
    StoreFile f(c.text);
    // The raw bytes are taken before the read, so that the check below proves a read never
    // rewrites an existing file.
    std::string before = f.bytes();
    if (c.value) {
      EXPECT_EQ(f.store.read(c.key), *c.value);
    } else {
      qz::expectError(9, [&] { return f.store.read(c.key); });
    }
    EXPECT_EQ(f.bytes(), before);
    // This holds for the kMissing row too: a read of a missing file leaves an empty file behind.
    EXPECT_TRUE(qz::Platform::current().fileExists(f.path));  // a missing file is created
  }
}

// A put replaces the value of the first entry whose trimmed key matches and rewrites the whole
// text. Stored keys come out trimmed and a trailing "@" is dropped. A key that no entry matches is
// appended after an "@". A caller's key with a leading space or an "=" never matches, so each put
// appends it again. Values keep any "=" or "@". The rows that raise 9 are the same layouts that
// make a read fail.
TEST(ConfigStore, PutConfigFollowsTheEntryRules) {
  struct Case {
    const char16_t* text;
    const char16_t* key;
    const char16_t* value;
    std::optional<const char16_t*> after;  // nullopt: error 9, file unchanged
  } cases[] = {
      {kMissing, u"GetVer", u"2011-01-02 16:05:09", u"GetVer=2011-01-02 16:05:09"},
      {u"", u"K", u"v", u"K=v"},
      {u"   ", u"K", u"v", u"K=v"},
      {u"  @", u"K", u"v", u"K=v"},
      {u"@", u"K", u"v", u"K=v"},
      {u"GetVer=2011-01-02 16:05:09", u"PassVer", u"2011-01-05 09:30:00",
       u"GetVer=2011-01-02 16:05:09@PassVer=2011-01-05 09:30:00"},
      {u"A=1@B=2@C=3", u"B", u"9", u"A=1@B=9@C=3"},
      {u" GetVer =old=x", u"GetVer", u"v", u"GetVer=v"},
      {u"A=1=2@B=x=y", u"C", u"3", u"A=1=2@B=x=y@C=3"},
      {u"A=1", u" A", u"2", u"A=1@ A=2"},
      {u"A=1@ A=2", u" A", u"3", u"A=1@ A=2@ A=3"},
      {u"A=1@A=B=2", u"A=B", u"3", u"A=1@A=B=2@A=B=3"},
      {u"A=1", u"K", u"x=y", u"A=1@K=x=y"},
      {u"A=1", u"K", u"x@y", u"A=1@K=x@y"},
      {u"A=1@A=2", u"A", u"3", u"A=3@A=2"},
      {u"A=1@", u"B", u"2", u"A=1@B=2"},
      {u"A=1@", u"A", u"2", u"A=2"},
      {u"A=1@@", u"A", u"2", u"A=2@"},  // one "@" closes the text, the other separates
      {u"A@B=1", u"A", u"2", u"A=2@B=1"},
      {u"A=1@@B=2", u"A", u"3", u"A=3@@B=2"},
      {u"A=1@@B=2", u"B", u"3", std::nullopt},
      {u"@A=1", u"A", u"2", std::nullopt},
      {u"A=1@@", u"B", u"2", std::nullopt},
      {u"数=旧", u"数", u"新", u"数=新"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(qz::toUtf8(c.text ? c.text : u"(missing)") + " / " + qz::toUtf8(c.key) + " / " +
                 qz::toUtf8(c.value));
    StoreFile f(c.text);
    std::string before = f.bytes();
    if (c.after) {
      f.store.put(c.key, c.value);
      // The whole file is rewritten in scramble type 1, so the expected text is compared in its
      // stored form.
      EXPECT_EQ(f.bytes(), scrambleText(*c.after, 1));
    } else {
      qz::expectError(9, [&] { f.store.put(c.key, c.value); });
      EXPECT_EQ(f.bytes(), before);
    }
  }
}

// A save writes the text as given, even an empty one or one the entry rules reject. A later put
// still parses it: "X=1@" loses its trailing "@" once Y is appended.
TEST(ConfigStore, SaveConfigStoresTheTextUnchecked) {
  StoreFile f(u"A=1");
  f.store.save(u"");
  EXPECT_EQ(f.bytes(), "");
  EXPECT_EQ(f.store.read(u"A"), u"");
  f.store.save(u"@@ A =1=2@");
  EXPECT_EQ(f.bytes(), scrambleText(u"@@ A =1=2@", 1));
  EXPECT_EQ(f.store.text(), u"@@ A =1=2@");
  f.store.save(u"X=1@");
  f.store.put(u"Y", u"2");
  EXPECT_EQ(f.store.text(), u"X=1@Y=2");
}

// The folder "no" is never created. A read tries to create the missing file, so it fails with the
// same path error as the two writes.
TEST(ConfigStore, WritesFailIntoAMissingFolderWithThePathError) {
  TempDir dir;
  ConfigStore store(dir.file("no/CFFile.dll"));
  qz::expectError(76, [&] { store.put(u"A", u"1"); });
  qz::expectError(76, [&] { store.save(u"A=1"); });
  qz::expectError(76, [&] { return store.read(u"A"); });
}

// The exclusive lock spans the whole read-modify-write; a read takes a shared lock.
TEST(ConfigStore, ChangesHoldTheExclusiveLockAroundReadAndWrite) {
  // FaultyFiles passes calls through to the real platform and logs them while ScopedPlatform has
  // it installed. The log shows the read, the write of the temporary and the rename all inside one
  // exclusive lock, so no other writer can change the file in between.
  StoreFile f(u"A=1");
  FaultyFiles files(qz::Platform::current());
  qz::ScopedPlatform scope(files);
  f.store.put(u"B", u"2");
  EXPECT_EQ(files.calls,
            (std::vector<std::string>{"lock exclusive", "read CFFile.dll", "write CFFile.dll.tmp",
                                      "rename CFFile.dll", "unlock"}));
  files.calls.clear();
  // A save needs no read, but it still takes the exclusive lock so it cannot interleave with
  // another writer's read-modify-write.
  f.store.save(u"C=3");
  EXPECT_EQ(files.calls, (std::vector<std::string>{"lock exclusive", "write CFFile.dll.tmp",
                                                   "rename CFFile.dll", "unlock"}));
  files.calls.clear();
  EXPECT_EQ(f.store.read(u"C"), u"3");
  EXPECT_EQ(files.calls, (std::vector<std::string>{"lock shared", "read CFFile.dll", "unlock"}));
}

TEST(ConfigStore, WithoutALockFileReadsGoOnAndWritesFail) {
  StoreFile f(u"A=1");
  FaultyFiles files(qz::Platform::current());
  // Every lock request fails. The rows below show that reads go on without a lock, while both
  // kinds of write refuse to run unlocked and raise 70.
  files.failLockWith = qz::err::kPermissionDenied;  // as in a read-only folder
  qz::ScopedPlatform scope(files);
  EXPECT_EQ(f.store.read(u"A"), u"1");
  qz::expectError(70, [&] { f.store.put(u"A", u"2"); });
  qz::expectError(70, [&] { f.store.save(u"A=2"); });
  EXPECT_EQ(f.bytes(), scrambleText(u"A=1", 1));
}

TEST(ConfigStore, AFailedWriteKeepsTheOldFileWhole) {
  StoreFile f(u"A=1");
  FaultyFiles files(qz::Platform::current());
  qz::ScopedPlatform scope(files);
  // The temporary's write fails as on a full disk, so the rename never happens. The old file stays
  // whole and no temporary is left behind.
  files.failAppendWith = qz::err::kDiskFull;
  qz::expectError(61, [&] { f.store.put(u"B", u"2"); });
  EXPECT_EQ(f.bytes(), scrambleText(u"A=1", 1));
  EXPECT_TRUE(files.listFolder(f.dir.path(), "CFFile.dll.tmp-").empty());
  // The same put then succeeds, so the failed one left no lock or other state behind.
  f.store.put(u"B", u"2");
  EXPECT_EQ(f.store.text(), u"A=1@B=2");
}

TEST(ConfigStore, TheNextWriteRemovesTemporariesOfACrashedWriter) {
  StoreFile f(u"A=1");
  // A process id beyond any pid_max: its writer is gone.
  std::string stale = f.path + ".tmp-999999999-3";
  // The name follows the path.tmp-<pid>-<n> pattern, so the next writer treats the file as another
  // writer's leftover.
  writeBytes(stale, "half a file");
  f.store.put(u"B", u"2");
  EXPECT_FALSE(qz::Platform::current().fileExists(stale));
  EXPECT_EQ(f.store.text(), u"A=1@B=2");
}

// The power goes off at every file call of a change in turn; whatever the disk kept,
// the store holds the whole old text or the whole new one, and once the call has
// returned the new text survives.
TEST(ConfigStore, PowerLossAtAnyStepLeavesTheOldOrTheNewText) {
  // Only GetVer differs between the two texts, so a mixed or cut file cannot equal either one.
  const Text before = u"GetVer=2011-01-02 16:05:09@PassVer=2011-01-05 09:30:00";
  const Text after = u"GetVer=2011-01-03 08:00:00@PassVer=2011-01-05 09:30:00";
  for (auto names : {PowerLossDisk::Names::Synced, PowerLossDisk::Names::Latest}) {
    bool sawOld = false, returned = false;
    // Each run cuts the power one file call later than the last, on a fresh file. The loop ends
    // with the first run in which put returns before the cut.
    for (long cutAt = 0; !returned; ++cutAt) {
      SCOPED_TRACE(cutAt);
      StoreFile f(before.c_str());
      PowerLossDisk disk(qz::Platform::current(), f.dir.path(), cutAt);
      {
        // The scope closes before restoreDisk and text() run, so the check reads through the real
        // platform.
        qz::ScopedPlatform scope(disk);
        try {
          f.store.put(u"GetVer", u"2011-01-03 08:00:00");
          returned = true;
        } catch (const PowerCut&) {
        }
      }
      // The disk is settled in each of the two ways PowerLossDisk offers, one per pass of the
      // outer loop.
      disk.restoreDisk(names);
      Text text = f.store.text();
      if (returned) {
        EXPECT_EQ(text, after);
      } else {
        ASSERT_TRUE(text == before || text == after) << qz::toUtf8(text);
        sawOld = sawOld || text == before;
      }
    }
    // This proves that some cut fell before the rename took effect, so the old-text branch was
    // really exercised.
    EXPECT_TRUE(sawOld);
  }
}

}  // namespace
}  // namespace qzconf
