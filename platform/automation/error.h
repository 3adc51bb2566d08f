// Error: the one exception type of the system, a VB run-time error number with its
// standard description. Nothing else leaves a component.
#pragma once

#include <exception>
#include <string>

#include "platform/automation/text.h"

namespace qz {

// The run-time error numbers the components raise.
namespace err {
inline constexpr int kInvalidCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kSubscript = 9;
inline constexpr int kDivisionByZero = 11;
inline constexpr int kTypeMismatch = 13;
inline constexpr int kDiskFull = 61;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kPathFileAccess = 75;
inline constexpr int kPathNotFound = 76;
inline constexpr int kObjectNotSet = 91;
inline constexpr int kInvalidPropertyValue = 380;
inline constexpr int kCantCreateObject = 429;
inline constexpr int kNotSupported = 438;
inline constexpr int kArgNotOptional = 449;
inline constexpr int kWrongArgCount = 450;
inline constexpr int kDuplicateKey = 457;
inline constexpr int kInvalidPicture = 481;
inline constexpr int kRequestTimedOut = 35761;
}  // namespace err

class Error : public std::exception {
 public:
  // An error with the standard description of its number.
  explicit Error(int number);
  Error(int number, Text description);

  int number() const noexcept { return number_; }
  const Text& description() const noexcept { return description_; }
  // "error N: description" in UTF-8.
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  int number_;
  Text description_;
  std::string what_;
};

// The standard description of a run-time error number ("Application-defined or
// object-defined error" for numbers without one).
Text standardDescription(int number);

[[noreturn]] void raise(int number);

// Runs f and turns std::bad_alloc into error 7: the boundary of every component call.
template <class F>
decltype(auto) guardMemory(F&& f) {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    throw Error(err::kOutOfMemory);
  }
}

}  // namespace qz
