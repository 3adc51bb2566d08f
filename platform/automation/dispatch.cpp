// Invoke by name or id, argument count checks and by-reference write-back.
#include "platform/automation/dispatch.h"

#include <algorithm>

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

namespace {

std::string defaultText(const Variant& v) {
  try {
    if (v.type() == VType::String) return "\"" + toUtf8(v.toText()) + "\"";
    if (v.isEmpty()) return "Empty";
    return toUtf8(v.toText());
  } catch (const Error&) {
    return "?";
  }
}

}  // namespace

std::string describeMember(const ClassInfo& info, DispId id) {
  const InterfaceInfo& iface = info.iface;
  const MemberInfo* first = iface.first(id);
  if (!first) return {};
  const MemberInfo* method = iface.find(id, kMethod);
  std::string line = first->name;
  // The parameters a caller names: the method's, the read accessor's, or an assigning
  // accessor's without the assigned value.
  const MemberInfo* shape = method ? method : iface.find(id, kGet);
  std::vector<ParamInfo> params;
  if (shape) {
    params = shape->params;
  } else {
    params = first->params;
    if (!params.empty()) params.pop_back();
  }
  if (method || !params.empty()) {
    line += "(";
    for (size_t i = 0; i < params.size(); ++i) {
      const ParamInfo& p = params[i];
      if (i) line += ", ";
      if (!p.optional)
        line += p.name;
      else if (p.defaultValue.isMissing())
        line += "[" + p.name + "]";
      else
        line += "[" + p.name + " = " + defaultText(p.defaultValue) + "]";
    }
    line += ")";
  }
  if (!method) {
    line += " {";
    bool any = false;
    for (int kind : {kLet, kGet, kSet}) {
      if (!iface.find(id, kind)) continue;
      if (any) line += " ";
      line += invokeKindName(kind);
      any = true;
    }
    line += "}";
  }
  // The side table's note; a member without one shows its published help string.
  std::string_view note = info.noteOf(first->name);
  if (note.empty()) note = first->help;
  if (!note.empty()) line += "  " + std::string(note);
  return line;
}

std::vector<std::string> describeMembers(const ClassInfo& info) {
  std::vector<std::string> lines;
  std::vector<DispId> seen;
  for (const MemberInfo& m : info.iface.members) {
    if (std::find(seen.begin(), seen.end(), m.id) != seen.end()) continue;
    seen.push_back(m.id);
    lines.push_back(describeMember(info, m.id));
  }
  return lines;
}

}  // namespace qz
