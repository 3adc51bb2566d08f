// Handles: the 32-bit numbers that stand for windows and pictures, as the host's
// window and picture handles do. A handle is a number taken from one process-wide table,
// never a pointer cut to 32 bits: it is positive, unique among the live handles and
// stays with its owner until released.
#pragma once

#include <cstdint>

namespace qz::ui {

// Takes a free handle (> 0). Any thread. Raises 7 when every number is in use.
int32_t allocateHandle();
// Gives a handle back; 0 and a handle not in use are ignored. Any thread.
void releaseHandle(int32_t handle);
// True while a handle is in use.
bool handleInUse(int32_t handle);

// Holds one handle for the lifetime of its owner.
class HandleHolder {
 public:
  HandleHolder() : handle_(allocateHandle()) {}
  ~HandleHolder() { releaseHandle(handle_); }
  HandleHolder(const HandleHolder&) = delete;
  HandleHolder& operator=(const HandleHolder&) = delete;
  int32_t get() const { return handle_; }

 private:
  int32_t handle_;
};

}  // namespace qz::ui
