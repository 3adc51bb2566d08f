// Creation by class name and loading of component libraries from known folders.
#include "platform/automation/registry.h"

#include <gtest/gtest.h>

#include "platform/automation/dispatch.h"
#include "platform/os/paths.h"
#include "platform/tests/expect_error.h"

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

TEST(Registry, ModuleAndProgramFolders) {
  std::string here = moduleFolderOf(reinterpret_cast<const void*>(&programFolder));
  EXPECT_FALSE(here.empty());
  EXPECT_EQ(programFolder(), moduleFolderOf(reinterpret_cast<const void*>(&anchor)));
}

}  // namespace
}  // namespace qz
