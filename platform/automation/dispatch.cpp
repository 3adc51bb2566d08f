// Invoke by name or id, argument count checks and by-reference write-back.
#include "platform/automation/dispatch.h"

#include "platform/automation/binder_detail.h"
#include "platform/automation/object.h"

namespace qz {

DispId idOfName(const Object& obj, std::string_view name) {
  const DispId* id = obj.classInfo().iface.idOfName(name);
  if (!id) raise(err::kNotSupported);
  return *id;
}

Variant invoke(Object& obj, DispId id, int kinds, std::span<Variant> args) {
  const MemberInfo* m = obj.classInfo().iface.find(id, kinds);
  if (!m) {
    // A property assignment whose value kind does not match: let of an object or set
    // of a value.
    if ((kinds & (kLet | kSet)) && obj.classInfo().iface.first(id)) raise(err::kWrongArgCount);
    raise(err::kNotSupported);
  }
  return guardMemory([&] { return m->thunk(obj, args, *m); });
}

Variant invoke(Object& obj, std::string_view name, int kinds, std::span<Variant> args) {
  return invoke(obj, idOfName(obj, name), kinds, args);
}

Variant getProperty(Object& obj, std::string_view name) {
  return invoke(obj, name, kMethod | kGet, {});
}

void putProperty(Object& obj, std::string_view name, Variant value) {
  int kind = value.isObject() ? kSet : kLet;
  invoke(obj, name, kind, std::span<Variant>(&value, 1));
}

bool enumerate(Object& obj, const std::function<void(const Variant&)>& each) {
  if (!obj.classInfo().iface.find(kDispIdNewEnum, kMethod | kGet)) return false;
  Ref<Object> e = invoke(obj, kDispIdNewEnum, kMethod | kGet, {}).toObject();
  auto* en = dynamic_cast<Enumerator*>(e.get());
  if (!en) raise(err::kNotSupported);
  Variant item;
  while (en->next(item)) each(item);
  return true;
}

namespace bind {

void checkArgCount(std::span<Variant> args, const MemberInfo& m) {
  if (args.size() > m.params.size()) raise(err::kWrongArgCount);
  // Trailing arguments may be left out only where the parameters are optional.
  for (size_t i = args.size(); i < m.params.size(); ++i)
    if (!m.params[i].optional) raise(err::kWrongArgCount);
}

void writeBackScalar(Variant& target, Variant value) {
  VType own = target.type();
  if (own == value.type() || own == VType::Empty || own == VType::Missing || own == VType::Object ||
      own == VType::Array || value.type() == VType::Object) {
    target = std::move(value);
    return;
  }
  // VB hands a converted by-reference argument back in the variable's own type.
  try {
    switch (own) {
      case VType::Integer:
        target = Variant(value.toInteger());
        return;
      case VType::Long:
        target = Variant(value.toLong());
        return;
      case VType::Single:
        target = Variant(value.toSingle());
        return;
      case VType::Double:
        target = Variant(value.toDouble());
        return;
      case VType::Boolean:
        target = Variant(value.toBool());
        return;
      case VType::Byte:
        target = Variant(value.toByte());
        return;
      case VType::Date:
        target = Variant(value.toDate());
        return;
      case VType::String:
        target = Variant(value.toText());
        return;
      default:
        break;
    }
  } catch (const Error&) {
    // The value does not fit the variable's type: the variable takes the value's own.
  }
  target = std::move(value);
}

}  // namespace bind

}  // namespace qz
