// The key index of the keyed collection: an open-addressing hash table from a key (case
// ignored by the one-to-one mapping of each UTF-16 code unit) to the node holding it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/automation/strings.h"
#include "platform/automation/text.h"

namespace qzdata {

// Hash of a key through the same case mapping the comparison uses, so that keys that
// compare equal ("A1", "a1") hash alike and "ß" never meets "SS".
uint64_t keyHash(qz::TextView key) noexcept;

// Node is any type with a `qz::Text key` member; the index holds pointers to nodes it
// does not own, and each node's key must not change while it is indexed.
// Linear probing at most half full, so a lookup touches one or two slots on average
// and a node only when the stored hashes match; growing re-places the slots by their
// stored hashes without reading a key.
template <class Node>
class KeyIndex {
 public:
  size_t size() const { return size_; }

  Node* find(qz::TextView key) const { return find(key, keyHash(key)); }
  Node* find(qz::TextView key, uint64_t hash) const {
    if (slots_.empty()) return nullptr;
    for (size_t i = hash & mask(); slots_[i].node; i = (i + 1) & mask()) {
      if (slots_[i].hash == hash && qz::equalsIgnoreCase(slots_[i].node->key, key))
        return slots_[i].node;
    }
    return nullptr;
  }

  // Adds a node whose key is not present. On failure (out of memory) nothing changes.
  void insert(Node* node, uint64_t hash) {
    if ((size_ + 1) * 2 > slots_.size()) rehash(slots_.empty() ? 16 : slots_.size() * 2);
    place(Slot{hash, node});
    ++size_;
  }

  // Removes an indexed node. Never fails.
  void erase(const Node* node, uint64_t hash) noexcept {
    size_t i = hash & mask();
    while (slots_[i].node != node) i = (i + 1) & mask();
    // Backward shift: pull later members of the probe run into the hole, so lookups
    // never need tombstones.
    for (size_t j = (i + 1) & mask(); slots_[j].node; j = (j + 1) & mask()) {
      size_t home = slots_[j].hash & mask();
      bool staysPut = i <= j ? (i < home && home <= j) : (i < home || home <= j);
      if (!staysPut) {
        slots_[i] = slots_[j];
        i = j;
      }
    }
    slots_[i] = Slot{};
    --size_;
    // Give memory back once the collection has shrunk well below its peak.
    if (slots_.size() > 64 && size_ * 8 < slots_.size()) {
      try {
        rehash(slots_.size() / 4);
      } catch (...) {
        // Keeping the larger table is harmless.
      }
    }
  }

  void clear() noexcept {
    slots_.clear();
    size_ = 0;
  }

 private:
  struct Slot {
    uint64_t hash = 0;
    Node* node = nullptr;  // nullptr: free
  };

  size_t mask() const { return slots_.size() - 1; }

  void place(Slot s) {
    size_t i = s.hash & mask();
    while (slots_[i].node) i = (i + 1) & mask();
    slots_[i] = s;
  }

  void rehash(size_t capacity) {
    std::vector<Slot> old(capacity);  // may throw: nothing has changed yet
    old.swap(slots_);
    for (const Slot& s : old)
      if (s.node) place(s);
  }

  std::vector<Slot> slots_;  // size is 0 or a power of two
  size_t size_ = 0;
};

}  // namespace qzdata
