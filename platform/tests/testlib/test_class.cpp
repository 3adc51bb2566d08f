// A component class built only for the tests: every binding feature in one place
// (value and object properties, a default Item, NewEnum, by-reference and optional
// parameters, help strings, an event).
#include "platform/automation/binder.h"
#include "platform/automation/registry.h"
#include "platform/automation/vbmath.h"

namespace qztest {

using namespace qz;

class TestClass : public Object, public EventSource {
  QZ_OBJECT(TestClass)
 public:
  Text name;
  Ref<Object> child;

  Variant Add(Variant& value) {
    items_.push_back(value);
    Variant count(static_cast<int32_t>(items_.size()));
    fire("Changed", std::span<Variant>(&count, 1));
    return Variant();
  }
  Variant Item(Variant& index) {
    int32_t i = index.toLong();
    if (i < 1 || i > static_cast<int32_t>(items_.size())) raise(err::kSubscript);
    return items_[static_cast<size_t>(i - 1)];
  }
  int32_t Count() { return static_cast<int32_t>(items_.size()); }
  Ref<Object> NewEnum() { return makeEnumerator(items_); }
  // Doubles its by-reference argument and returns the new value.
  int32_t Twice(int32_t& x) {
    x = mulL(x, 2);
    return x;
  }
  Text Greet(Text& who, Text& greeting) { return greeting + u", " + who; }
  int32_t Sum(int32_t a, int32_t b) { return addL(a, b); }
  // Re-creates the caller's array with bounds 0 to n, element i holding i * i.
  void Squares(int32_t n, SafeArray<int32_t>& out) {
    out.redim(0, n);
    for (int32_t i = 0; i <= n; ++i) out(i) = mulL(i, i);
  }
  void Fail(int32_t number) { raise(number); }

 private:
  std::vector<Variant> items_;
};

const ClassInfo& TestClass::staticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TestClass>("qztestlib", "TestClass", "{0C1D2E3F-4A5B-4C6D-8E7F-901A2B3C4D01}",
                              "{0C1D2E3F-4A5B-4C6D-8E7F-901A2B3C4D02}")
          .letGet<&TestClass::name>("Name")
          .help("名字: a free text")
          .method<&TestClass::Add>("Add", {"value"})
          .method<&TestClass::Item>("Item", {"index"})
          .defaultMember()
          .get<&TestClass::Count>("Count")
          .method<&TestClass::NewEnum>("NewEnum")
          .newEnum()
          .method<&TestClass::Twice>("Twice", {"x"})
          .help("doubles x in place")
          .method<&TestClass::Greet>("Greet", {"who", Param("greeting", Text(u"Hello"))})
          .method<&TestClass::Sum>("Sum", {"a", "b"})
          .method<&TestClass::Squares>("Squares", {"n", "out"})
          .method<&TestClass::Fail>("Fail", {"number"})
          .getSet<&TestClass::child>("Child")
          .event("Changed", {"count"}, {VType::Long})
          .eventsUuid("{0C1D2E3F-4A5B-4C6D-8E7F-901A2B3C4D03}")
          .notes({{"Sum", "a + b, as Longs."}, {"child", "Any object, or Nothing."}})
          .build();
  return info;
}

}  // namespace qztest

QZ_REGISTER_CLASSES(qztest::TestClass)
