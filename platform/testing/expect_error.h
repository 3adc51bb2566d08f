// expectError(n, f): f must raise the VB run-time error n. A failure is reported at the
// caller's line, with what f did instead.
#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <source_location>
#include <utility>

#include "platform/automation/error.h"

namespace qz {

template <class F>
void expectError(int number, F&& f, std::source_location where = std::source_location::current()) {
  try {
    static_cast<void>(std::forward<F>(f)());
  } catch (const Error& e) {
    if (e.number() != number) {
      ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
          << "expected error " << number << ", got " << e.what();
    }
    return;
  } catch (const std::exception& e) {
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
        << "expected error " << number << ", got a std::exception: " << e.what();
    return;
  } catch (...) {
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
        << "expected error " << number << ", got an unknown exception";
    return;
  }
  ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
      << "expected error " << number << ", nothing was raised";
}

}  // namespace qz
