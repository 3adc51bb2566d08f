// PosixPlatform: the OS half every backend shares -- files, locks, the clock, process
// facts (folders, memory, process ids, library loading) and a poll(2) event loop with
// timers and watched descriptors. It leaves the user-interface calls (messageBox,
// createWindow) to a UI backend that derives from it; such a backend may also override
// the event-loop calls with its toolkit's loop (see platform.h).
#pragma once

#include <map>

#include "platform/platform.h"

namespace qz {

class PosixPlatform : public Platform {
 public:
  PosixPlatform();
  ~PosixPlatform() override;

  void doEvents() override;
  bool waitUntil(const std::function<bool()>& done, int64_t timeoutMs) override;
  void throttle(int32_t ms) override;
  void setThrottle(int32_t ms) override { throttle_ = ms; }
  int32_t throttleSetting() const override { return throttle_; }
  void sleep(int32_t ms) override;

  Date now() override;
  int64_t tickMs() override;

  TimerId startTimer(int32_t intervalMs, std::function<void()> handler) override;
  void stopTimer(TimerId id) override;
  WatchId watchFd(int fd, short events, std::function<void(short)> handler) override;
  void unwatchFd(WatchId id) override;

  bool fileExists(const std::string& path) override;
  std::string readFile(const std::string& path, bool createIfMissing) override;
  std::string readInput(const std::string& path) override;
  std::unique_ptr<ReadableFile> openInput(const std::string& path) override;
  std::unique_ptr<WritableFile> newWritableFile(const std::string& path,
                                                const NewFileOptions& options = {}) override;
  ReplaceTarget replaceTarget(const std::string& path) override;
  void deleteFile(const std::string& path) override;
  void renameFile(const std::string& from, const std::string& to) override;
  void syncFolder(const std::string& folder) override;
  std::unique_ptr<FileLock> lockFile(const std::string& path, bool exclusive,
                                     int32_t mode = -1) override;
  std::vector<std::string> listFolder(const std::string& folder,
                                      const std::string& prefix) override;

  void shellOpen(const std::string& path) override;
  void runProgram(std::string_view image, const std::string& argv0,
                  const std::string& folder) override;
  SignatureVerdict verifySignature(std::string_view signedFile, const std::string& trustFile,
                                   const std::string& publisher) override;

  std::string moduleFolder(const void* address) override;
  std::string programFolder() override;
  uint64_t availableMemory() override;
  int64_t processId() override;
  bool processAlive(int64_t pid) override;
  bool loadLibrary(const std::string& path) override;

 private:
  struct Timer {
    int32_t interval;
    int64_t due;
    std::function<void()> handler;
    bool running = false;
  };
  struct Watch {
    int fd;
    short events;
    std::function<void(short)> handler;
  };
  // One pass of the loop: waits up to waitMs for I/O, then runs ready watches and due
  // timers.
  void runOnce(int64_t waitMs);
  int64_t msToNextTimer();

  int32_t throttle_ = -1;
  std::map<TimerId, Timer> timers_;
  std::map<WatchId, Watch> watches_;
  int64_t nextId_ = 1;
};

}  // namespace qz
