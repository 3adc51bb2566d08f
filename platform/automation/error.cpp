// Standard descriptions of the VB run-time errors.
#include "platform/automation/error.h"

#include <new>

namespace qz {

// Maps a run-time error number to its fixed English text. Any number without a case, 0 and
// negatives included, gets the generic application-defined description instead of failing.
Text standardDescription(int number) {
  switch (number) {
    case 3:
      return u"Return without GoSub";
    case 5:
      return u"Invalid procedure call or argument";
    case 6:
      return u"Overflow";
    case 7:
      return u"Out of memory";
    case 9:
      return u"Subscript out of range";
    case 10:
      return u"This array is fixed or temporarily locked";
    case 11:
      return u"Division by zero";
    case 13:
      return u"Type mismatch";
    case 52:
      return u"Bad file name or number";
    case 53:
      return u"File not found";
    case 57:
      return u"Device I/O error";
    case 58:
      return u"File already exists";
    case 61:
      return u"Disk full";
    case 67:
      return u"Too many files";
    case 70:
      return u"Permission denied";
    case 75:
      return u"Path/File access error";
    case 76:
      return u"Path not found";
    case 91:
      return u"Object variable or With block variable not set";
    case 380:
      return u"Invalid property value";
    case 424:
      return u"Object required";
    case 429:
      return u"ActiveX component can't create object";
    case 438:
      return u"Object doesn't support this property or method";
    case 445:
      return u"Object doesn't support this action";
    case 448:
      return u"Named argument not found";
    case 449:
      return u"Argument not optional";
    case 450:
      return u"Wrong number of arguments or invalid property assignment";
    case 451:
      return u"Property let procedure not defined and property get procedure did not return an "
             u"object";
    case 457:
      return u"This key is already associated with an element of this collection";
    case 481:
      return u"Invalid picture";
    case 35761:
      return u"Request timed out";
    default:
      return u"Application-defined or object-defined error";
  }
}

// Delegates so that an error raised by number alone carries its standard text; Error(13), for
// instance, describes itself as "Type mismatch".
Error::Error(int number) : Error(number, standardDescription(number)) {}

// Builds what_ once, here, so that the noexcept what() only returns a pointer into a string that
// already exists. Number 6 gives "error 6: Overflow".
Error::Error(int number, Text description) : number_(number), description_(std::move(description)) {
  what_ = "error " + std::to_string(number_) + ": " + toUtf8(description_);
}

// Always throws, as its [[noreturn]] declaration requires, so callers such as parseRadixLiteral
// can call raise where no value follows.
void raise(int number) {
  throw Error(number);
}

}  // namespace qz
