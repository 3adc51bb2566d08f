// The key index on its own: probe runs that wrap around the end of the table must
// survive removals, which pull later slots back into the hole.
#include "data/key_index.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qzdata {
namespace {

struct Node {
  qz::Text key;
  uint64_t hash;
};

TEST(KeyIndex, RemovalKeepsWrappingProbeRunsReachable) {
  // A 16-slot table (fewer than 8 keys); home slots crowd the end so that runs wrap
  // to slots 0, 1, 2.
  const uint64_t homes[] = {14, 15, 14, 0, 15, 1, 13};
  for (size_t victim = 0; victim < std::size(homes); ++victim) {
    SCOPED_TRACE("removing node " + std::to_string(victim));
    std::vector<std::unique_ptr<Node>> nodes;
    KeyIndex<Node> index;
    for (size_t i = 0; i < std::size(homes); ++i) {
      // Distinct full hashes with the same home slot: only the low bits pick the slot.
      nodes.push_back(std::make_unique<Node>(
          Node{qz::fromAscii("n" + std::to_string(i)), homes[i] + 16 * (i + 1)}));
      index.insert(nodes.back().get(), nodes.back()->hash);
    }
    index.erase(nodes[victim].get(), nodes[victim]->hash);
    EXPECT_EQ(index.size(), std::size(homes) - 1);
    for (size_t i = 0; i < nodes.size(); ++i) {
      Node* found = index.find(nodes[i]->key, nodes[i]->hash);
      EXPECT_EQ(found, i == victim ? nullptr : nodes[i].get()) << i;
    }
    // Then everything else, in insertion order.
    for (size_t i = 0; i < nodes.size(); ++i) {
      if (i == victim) continue;
      index.erase(nodes[i].get(), nodes[i]->hash);
      for (size_t k = i + 1; k < nodes.size(); ++k) {
        if (k == victim) continue;
        EXPECT_EQ(index.find(nodes[k]->key, nodes[k]->hash), nodes[k].get());
      }
    }
    EXPECT_EQ(index.size(), 0u);
  }
}

TEST(KeyIndex, KeysEqualIgnoringCaseHashAlike) {
  EXPECT_EQ(keyHash(u"Ab号ж"), keyHash(u"aB号Ж"));
  EXPECT_EQ(keyHash(u"ΣΑΣ"), keyHash(u"σας"));
}

}  // namespace
}  // namespace qzdata
