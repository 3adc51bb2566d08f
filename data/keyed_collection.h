// The one keyed collection behind every collection class of qzdata: members kept in the
// order they were added, reached by position (1..Count) or by a key that ignores case.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "data/key_index.h"
#include "platform/automation/binder.h"
#include "platform/automation/object.h"
#include "platform/automation/variant.h"

namespace qzdata {

// What a lookup argument (Item, Remove) selects. A text is always a key ("3" is a key);
// every other value is a position, converted the way VB converts a value to a Long:
//   Integer, Long, Byte      the number itself
//   Single, Double           rounded half to even; beyond the Long range it can only be
//                            out of range, so it selects no member (error 9, not 6)
//   Boolean                  True is -1 and False 0: never a member (error 9)
//   Date                     its day serial, rounded half to even
//   Empty                    0 (error 9), as Empty converts to 0 everywhere else
//   Object                   its default value, then these rules (Nothing: 91; no default
//                            member: 438; a default value that is itself an object: 13)
//   array                    13
//   Missing                  449 (the argument is not optional)
struct Selector {
  bool byKey = false;
  int64_t position = 0;  // 1-based; may lie outside 1..Count
  qz::TextView key;      // points into the argument or into `owned`
  qz::Text owned;        // a key taken from an object's default value
};
void selectorOf(const qz::Variant& argument, Selector& out);

// The store itself. Lookup by key is a hash probe and by position an array index;
// appending, and removing the first or the last member, are O(1) (amortized); removing
// elsewhere moves the members on the shorter side by one.
template <class M>
class KeyedStore {
 public:
  KeyedStore() = default;
  KeyedStore(const KeyedStore&) = delete;
  KeyedStore& operator=(const KeyedStore&) = delete;
  // Releases the members front to back, the order in which they were added.
  ~KeyedStore() {
    keys_.clear();
    for (size_t i = head_; i < slots_.size(); ++i) slots_[i]->member.reset();
  }

  int32_t count() const { return static_cast<int32_t>(size()); }

  // Error 9 outside 1..count().
  const qz::Ref<M>& at(int64_t position) const {
    if (position < 1 || position > static_cast<int64_t>(size())) qz::raise(qz::err::kSubscript);
    return slots_[head_ + static_cast<size_t>(position - 1)]->member;
  }
  // Error 5 for a key that is not present (the empty key never is).
  const qz::Ref<M>& byKey(qz::TextView key) const { return find(key)->member; }
  const qz::Ref<M>& get(const qz::Variant& indexOrKey) const {
    Selector s;
    selectorOf(indexOrKey, s);
    return s.byKey ? byKey(s.key) : at(s.position);
  }

  // Appends a member, with a key when `key` is not empty. Error 457 when the key is
  // present in any letter case; nothing changes then, nor on any other failure.
  void append(qz::Ref<M> member, qz::TextView key) {
    if (size() >= static_cast<size_t>(INT32_MAX)) qz::raise(qz::err::kOutOfMemory);
    const uint64_t hash = key.empty() ? 0 : keyHash(key);
    if (!key.empty() && keys_.find(key, hash)) qz::raise(qz::err::kDuplicateKey);
    auto node = std::make_unique<Node>(Node{std::move(member), qz::Text(key), hash, nextSerial_});
    Node* raw = node.get();
    slots_.push_back(std::move(node));
    if (!key.empty()) {
      try {
        keys_.insert(raw, hash);
      } catch (...) {
        slots_.pop_back();
        throw;
      }
    }
    ++nextSerial_;
  }

  void removeAt(int64_t position) {
    at(position);  // range check
    erase(static_cast<size_t>(position - 1));
  }
  void remove(const qz::Variant& indexOrKey) {
    Selector s;
    selectorOf(indexOrKey, s);
    if (!s.byKey) return removeAt(s.position);
    erase(positionOf(find(s.key)));
  }

  // The members in position order, for an enumerator that must not see later changes.
  std::vector<qz::Variant> snapshot() const {
    std::vector<qz::Variant> out;
    out.reserve(size());
    for (size_t i = head_; i < slots_.size(); ++i)
      out.emplace_back(qz::Ref<qz::Object>(slots_[i]->member));
    return out;
  }

 private:
  struct Node {
    qz::Ref<M> member;
    qz::Text key;   // empty: no key
    uint64_t hash;  // of the key
    // Grows with every append, so the members stay sorted by it and a keyed node finds
    // its position by binary search.
    uint64_t serial;
  };

  Node* find(qz::TextView key) const {
    Node* node = key.empty() ? nullptr : keys_.find(key);
    if (!node) qz::raise(qz::err::kInvalidCall);
    return node;
  }
  size_t size() const { return slots_.size() - head_; }

  // 0-based index of a node among the members.
  size_t positionOf(const Node* node) const {
    size_t lo = head_, hi = slots_.size();
    while (lo < hi) {
      size_t mid = lo + (hi - lo) / 2;
      if (slots_[mid]->serial < node->serial)
        lo = mid + 1;
      else
        hi = mid;
    }
    return lo - head_;
  }

  // Removes the member at a 0-based index. Never fails.
  void erase(size_t index) {
    const size_t at = head_ + index;
    std::unique_ptr<Node> node = std::move(slots_[at]);
    if (!node->key.empty()) keys_.erase(node.get(), node->hash);
    if (index < size() / 2) {
      // Nearer the front: shift the members before it back and let the head advance.
      std::move_backward(slots_.begin() + static_cast<std::ptrdiff_t>(head_),
                         slots_.begin() + static_cast<std::ptrdiff_t>(at),
                         slots_.begin() + static_cast<std::ptrdiff_t>(at + 1));
      ++head_;
      if (head_ > 32 && head_ * 2 > slots_.size()) {
        // Most of the array is spent head room: slide the members down (no allocation).
        std::move(slots_.begin() + static_cast<std::ptrdiff_t>(head_), slots_.end(),
                  slots_.begin());
        slots_.resize(size());
        head_ = 0;
      }
    } else {
      slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(at));
    }
    // The member is released last, once the collection is consistent again: its
    // destructor may run arbitrary code.
  }

  // The members are slots_[head_..]; the head room before them comes from removals at
  // the front, which would otherwise move every member.
  std::vector<std::unique_ptr<Node>> slots_;
  size_t head_ = 0;
  KeyIndex<Node> keys_;
  uint64_t nextSerial_ = 0;
};

// The common members of every collection class: Item, Count, Remove, NewEnum and the
// typed fast path. A collection class adds only its Add and any properties of its own.
template <class M>
class Collection : public qz::Object {
 public:
  using Member = M;

  // Published.
  qz::Ref<M> Item(qz::Variant& vntIndexKey) { return store_.get(vntIndexKey); }
  int32_t Count() { return store_.count(); }
  void Remove(qz::Variant& vntIndexKey) { store_.remove(vntIndexKey); }
  qz::Ref<qz::Object> NewEnum() { return qz::makeEnumerator(store_.snapshot()); }

  // Typed fast path: the member at 1..count() (error 9 outside) and the member count.
  const qz::Ref<M>& at(int32_t position) const { return store_.at(position); }
  int32_t count() const { return store_.count(); }
  // The member of a key (error 5 when absent).
  const qz::Ref<M>& item(qz::TextView key) const { return store_.byKey(key); }
  // Appends without touching the caller's reference; a non-empty key must be new (457).
  void append(qz::Ref<M> member, qz::TextView key = {}) { store_.append(std::move(member), key); }
  void removeAt(int32_t position) { store_.removeAt(position); }

 protected:
  Collection() = default;
  KeyedStore<M> store_;
};

// A collection whose Add takes the member object and clears the caller's variable.
template <class M>
class ObjectCollection : public Collection<M> {
 public:
  // Appends objNewMember, keyed when sKey is not empty, then clears objNewMember: the
  // collection holds the only reference it was handed. On failure (457) the caller's
  // variable keeps its object. The result is always Empty.
  qz::Variant Add(qz::Ref<M>& objNewMember, qz::Text& sKey) {
    this->store_.append(objNewMember, sKey);
    objNewMember.reset();
    return {};
  }
};

// How a collection class publishes Item and NewEnum.
enum class Indexing {
  kDefaultItem,  // Item is the default member (0) and NewEnum the enumerator (-4)
  kPlainItem,    // ordinary ids, ascending NewEnum < Count < Item
};

// What the Add of an object collection does, for people browsing the class.
inline constexpr const char* kAddObjectNote =
    "Appends the object, keyed by sKey when it is not empty, and clears the caller's variable.";

// Publishes Add, Item, Count, Remove and NewEnum, in that order, with their notes
// (addNote says what Add does). `ownProperties` is how many names the class published
// before them: with kPlainItem, Add and Remove take the next two ids and NewEnum,
// Count and Item the three after.
template <auto AddFn, class C>
qz::ClassBuilder<C>& publishCollection(qz::ClassBuilder<C>& b, const char* memberParam,
                                       Indexing indexing, qz::DispId ownProperties = 0,
                                       const char* addNote = kAddObjectNote) {
  using Base = Collection<typename C::Member>;
  b.notes({{"Add", addNote},
           {"Item", "The member at a position (a number) or with a key (a text, any letter case)."},
           {"Count", "The number of members."},
           {"Remove", "Removes the member at a position or with a key; later ones move up."},
           {"NewEnum", "An enumerator of the members in position order."}});
  const bool plain = indexing == Indexing::kPlainItem;
  const qz::DispId first = ownProperties + 1;
  b.template method<AddFn>("Add", {memberParam, qz::Param("sKey", qz::Variant(qz::Text()))});
  b.template get<&Base::Item>("Item", {"vntIndexKey"});
  plain ? b.id(first + 4) : b.defaultMember();
  b.template get<&Base::Count>("Count");
  if (plain) b.id(first + 3);
  b.template method<&Base::Remove>("Remove", {"vntIndexKey"});
  b.template get<&Base::NewEnum>("NewEnum");
  plain ? b.id(first + 2) : b.newEnum();
  return b;
}

}  // namespace qzdata
