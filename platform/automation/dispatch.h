// Late-bound calls: invoke a member of any Object by name or dispatch id with Variant
// arguments, as hosts and scripts do. What a class publishes is declared with the
// binder (binder.h); callers need only this file.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/object.h"

namespace qz {

// Dispatch id of a member name (any letter case); error 438 when unknown.
DispId idOfName(const Object& obj, std::string_view name);

// Invokes an accessor of a member. kinds: kMethod, kGet, kLet, kSet or an OR of them.
// args are the caller's variables in order; by-reference parameters are written back
// into them, converted back to the variable's own type where VB does. Missing trailing
// arguments or Variant::missing() take an optional parameter's default.
// Errors: 438 unknown member or accessor, 450 wrong number of arguments, 449 a
// non-optional argument missing, 13/6 conversion, 91 on a Nothing object.
Variant invoke(Object& obj, DispId id, int kinds, std::span<Variant> args);
Variant invoke(Object& obj, std::string_view name, int kinds, std::span<Variant> args);
inline Variant invoke(const Ref<Object>& obj, std::string_view name, int kinds,
                      std::span<Variant> args) {
  if (!obj) raise(err::kObjectNotSet);
  return invoke(*obj, name, kinds, args);
}

// Reads a property or calls a method without arguments.
Variant getProperty(Object& obj, std::string_view name);
// Assigns a value (let) or, for an object value, a reference (set).
void putProperty(Object& obj, std::string_view name, Variant value);

// Calls each for the members of an enumerable object in order, through its NewEnum
// (-4), and returns true; returns false when the object has no NewEnum. 438 when
// NewEnum gives no enumerator.
bool enumerate(Object& obj, const std::function<void(const Variant&)>& each);

// One line of UTF-8 about a member for people: its name, its parameters (optional ones
// in brackets with their defaults), the accessors of a property in braces, then two
// spaces and the member's note from the class's side table (ClassInfo::notes), or its
// published help string when it has no note:
//   GetZuhe(myInput, Limit, myOutPut, [myTotalNum = 0])  Every combination of ...
//   mValue {let get}  The number itself.
// Empty when the class has no member with that id. Never raises.
std::string describeMember(const ClassInfo& info, DispId id);
// describeMember of every member of a class, one per name, in published order.
std::vector<std::string> describeMembers(const ClassInfo& info);

}  // namespace qz
