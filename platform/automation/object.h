// Object: the base of every class that late-bound callers reach, and the type info it
// publishes (ClassInfo: one interface, members in published order, dispatch ids,
// parameters, help strings, fixed UUIDs, and an optional event interface).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/automation/variant.h"

namespace qz {

using DispId = int32_t;
inline constexpr DispId kDispIdValue = 0;     // the default member
inline constexpr DispId kDispIdNewEnum = -4;  // the standard enumerator

// How a member is invoked; flags, so a caller can ask for "method or property get".
enum InvokeKind : int {
  kMethod = 1,
  kGet = 2,
  kLet = 4,  // assign a value
  kSet = 8,  // assign an object reference
};

const char* invokeKindName(int kind);  // "method", "get", "let", "set"

class Object;
struct MemberInfo;

// Calls one accessor of a member with the caller's arguments (by-reference ones are
// written back). For let and set, the assigned value is the last argument.
using Thunk = Variant (*)(Object& self, std::span<Variant> args, const MemberInfo& member);

struct ParamInfo {
  std::string name;
  VType type = VType::Variant;  // declared type (Array flag for arrays)
  bool byRef = true;
  bool optional = false;
  Variant defaultValue;  // Missing when an optional parameter has no default
};

struct MemberInfo {
  std::string name;
  DispId id = 0;
  InvokeKind kind = kMethod;
  std::vector<ParamInfo> params;
  VType result = VType::Empty;  // Empty for a Sub
  std::string help;             // UTF-8
  Thunk thunk = nullptr;
  size_t requiredParams() const;
};

struct InterfaceInfo {
  std::string name;  // "_clsNum", "__qzBut"
  std::string uuid;
  std::vector<MemberInfo> members;  // published order, one entry per accessor

  // Dispatch id of a member name (case-insensitive); nullopt when unknown.
  const DispId* idOfName(std::string_view name) const;
  // The accessor of a member id matching one of the kinds (method before get).
  const MemberInfo* find(DispId id, int kinds) const;
  // The first accessor carrying a name, for parameter lists.
  const MemberInfo* first(DispId id) const;

  void index();  // builds the name table; called once when the info is built

 private:
  std::unordered_map<std::string, DispId> byName_;
};

struct ClassInfo {
  std::string library;  // "qzdata"
  std::string name;     // "clsNum"
  std::string uuid;     // class identifier
  InterfaceInfo iface;
  InterfaceInfo events;                 // empty name when the class raises no events
  std::function<Ref<Object>()> create;  // empty for classes that cannot be created
  // A side table for people browsing the class (qz call --list, Python's __doc__): one
  // line of English per member name, in any order. Not part of the published type info,
  // which keeps its own help strings.
  std::vector<std::pair<std::string, std::string>> notes;
  std::string progId() const { return library + "." + name; }
  // The note of a member name (any letter case); empty when it has none.
  std::string_view noteOf(std::string_view member) const;
};

class Object : public std::enable_shared_from_this<Object> {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  virtual const ClassInfo& classInfo() const = 0;

  // The members of a late-bound enumerator: objects returned by NewEnum implement it.
  // Returns false when no further member exists.
};

// The object that NewEnum returns: hands out the members in order.
class Enumerator : public Object {
 public:
  // Stores the next member in out and returns true, or returns false at the end.
  virtual bool next(Variant& out) = 0;
  const ClassInfo& classInfo() const override;
};

// An enumerator over a snapshot of values.
Ref<Enumerator> makeEnumerator(std::vector<Variant> values);

// Connects host sinks to the event interface of a control.
class EventSource {
 public:
  using Sink = std::function<void(std::string_view event, std::span<Variant> args)>;
  // Connects a sink; the returned cookie disconnects it.
  int connect(Sink sink);
  void disconnect(int cookie);

 protected:
  // Calls every connected sink in connection order; by-reference event arguments are
  // written back through args.
  void fire(std::string_view event, std::span<Variant> args);

 private:
  std::vector<std::pair<int, Sink>> sinks_;
  int nextCookie_ = 1;
};

// Declares the type info accessors of a published class:
//   class clsNum : public Object { QZ_OBJECT(clsNum) ... };
// and in its .cpp: const ClassInfo& clsNum::staticClassInfo() { static ClassInfo i = ...; }
#define QZ_OBJECT(Class)                              \
 public:                                              \
  static const ::qz::ClassInfo& staticClassInfo();    \
  const ::qz::ClassInfo& classInfo() const override { \
    return staticClassInfo();                         \
  }                                                   \
                                                      \
 private:

}  // namespace qz
