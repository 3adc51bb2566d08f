// Creation by class name and loading of component libraries from known folders.
#include "platform/automation/registry.h"

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/testing/expect_error.h"

namespace qz {
namespace {

void anchor() {}

TEST(Registry, LoadsTheLibraryBesideTheAskingModule) {
  // The test library is not linked into this program: the first creation loads it.
  Ref<Object> a = createObject("qztestlib.TestClass");
  ASSERT_NE(a, nullptr);
  EXPECT_NE(Registry::instance().find("QZTESTLIB.testclass"), nullptr);
  Ref<Object> b = createObject("QzTestLib.TestClass");
  EXPECT_NE(a, b);  // every creation is a new object
  EXPECT_EQ(&a->classInfo(), &b->classInfo());
}

TEST(Registry, UnknownClassesRaise429) {
  for (const char* name : {"qztestlib.NoSuchClass", "nosuchlib.Thing", "noDot", "",
                           "../qztestlib.TestClass", "qzplatform.Enumerator"})
    expectError(429, [&] { return createObject(name); });
}

// Sees the registry's way to a library and fails the load.
class FailingLoader : public PlatformWrapper {
 public:
  using PlatformWrapper::PlatformWrapper;
  bool fileExists(const std::string& path) override {
    return path.ends_with("/libqzghost.so") || PlatformWrapper::fileExists(path);
  }
  bool loadLibrary(const std::string& path) override {
    loads.push_back(path);
    return false;
  }
  std::vector<std::string> loads;
};

TEST(Registry, LoadsOnlyThroughThePlatform) {
  FailingLoader p(Platform::current());
  ScopedPlatform scope(p);
  expectError(429, [] { return createObject("qzghost.Thing"); });
  // Beside the asking module (this program), then the program's folder.
  const std::string folder = p.programFolder();
  EXPECT_EQ(p.loads,
            (std::vector<std::string>{folder + "/libqzghost.so", folder + "/libqzghost.so"}));
  p.loads.clear();
  expectError(429, [] { return createObject("qzmissing.Thing"); });
  EXPECT_TRUE(p.loads.empty());  // no file, no load
}

TEST(Registry, ModuleAndProgramFolders) {
  Platform& p = Platform::current();
  std::string library = p.moduleFolder(reinterpret_cast<const void*>(&Registry::instance));
  EXPECT_EQ(library, p.programFolder());  // the test program sits beside the libraries
  EXPECT_EQ(p.programFolder(), p.moduleFolder(reinterpret_cast<const void*>(&anchor)));
  int onTheStack = 0;
  EXPECT_EQ(p.moduleFolder(&onTheStack), "");
}

}  // namespace
}  // namespace qz
