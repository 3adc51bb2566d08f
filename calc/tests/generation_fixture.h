// What the generator tests share: a recording platform installed for each test, array
// builders, and arrays shown as lines so that a mismatch reads at a glance.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/generation.h"
#include "platform/automation/safearray.h"
#include "platform/automation/text.h"
#include "platform/testing/recording_platform.h"

namespace qzcalc::testing {

// The recording platform with the memory the process may use set by the test.
class RecordingPlatform : public qz::testing::RecordingPlatform {
 public:
  uint64_t availableMemory() override { return memory; }
  uint64_t memory = uint64_t{8} << 30;
};

class GenerationTest : public ::testing::Test {
 protected:
  GenerationTest() {
    ProValue() = 0;
    ProNext() = 0;
  }
  RecordingPlatform platform;
  qz::ScopedPlatform scope{platform};
};

// A pool or list at positions 1..n with element 0 as the spare slot.
inline qz::SafeArray<int32_t> pool(std::vector<int32_t> numbers) {
  numbers.insert(numbers.begin(), 0);
  return qz::SafeArray<int32_t>::fromVector(std::move(numbers));
}
inline qz::SafeArray<qz::Text> texts(std::vector<qz::Text> lines) {
  lines.insert(lines.begin(), qz::Text());
  return qz::SafeArray<qz::Text>::fromVector(std::move(lines));
}

// "(lb..ub)" followed by the elements, in UTF-8; "never created" for that state.
inline std::vector<std::string> shown(const qz::SafeArray<qz::Text>& a) {
  if (!a.created()) return {"never created"};
  std::vector<std::string> out{"(" + std::to_string(a.lbound()) + ".." +
                               std::to_string(a.ubound()) + ")"};
  for (const auto& t : a) out.push_back(qz::toUtf8(t));
  return out;
}

}  // namespace qzcalc::testing
