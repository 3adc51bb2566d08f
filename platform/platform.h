// Platform: every service the components take from their surroundings, behind one
// replaceable interface (in the manner of LevelDB's Env): the event loop, pauses, the
// clock, timers, message boxes, windows, files and process facts. One Platform is
// current per process; a host or a test installs another.
//
// How the backends compose. The interface knows no backend. platform/os/ holds
// PosixPlatform, the OS half every backend shares: files, locks, the clock, process
// facts and a poll(2) event loop; it leaves the user-interface calls (messageBox,
// createWindow) unimplemented. A UI backend derives from PosixPlatform, implements the
// UI calls and may override the event-loop calls (doEvents, waitUntil, sleep, timers
// and watches) with its toolkit's loop, inheriting files, clock, locks and process
// facts unchanged. The terminal backend in platform/ui/headless/ adds only the UI and
// is the default (Platform::standard()); a Qt backend derives the same way and
// replaces the event loop too. Test doubles derive from PlatformWrapper, which
// forwards every call to another platform, and override just the calls they watch or
// fail.
//
// Threads. Files (atomicReplace and removeStaleTemporaries included), locks and process
// facts may be called from several threads at once. Every other member -- the event
// loop, throttle, sleep, the clock, timers, watches, dialogs and windows -- is called on
// the thread that runs the components (the host's user-interface thread) only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/date.h"
#include "platform/automation/text.h"
#include "platform/ui/handles.h"

namespace qz {

namespace ui {
class ControlWindow;
}

// MsgBox styles and answers, as VB numbers them.
namespace msgbox {
inline constexpr int kOkOnly = 0;
inline constexpr int kYesNo = 4;
inline constexpr int kCritical = 16;
inline constexpr int kQuestion = 32;
inline constexpr int kExclamation = 48;
inline constexpr int kInformation = 64;
inline constexpr int kOk = 1;
inline constexpr int kYes = 6;
inline constexpr int kNo = 7;
}  // namespace msgbox

// A rectangle in twips (1/1440 inch; 15 twips are one pixel at 96 dpi).
struct Rect {
  double left = 0, top = 0, width = 0, height = 0;
};

struct Color {
  uint8_t red = 0, green = 0, blue = 0;
};

struct FontSpec {
  Text name;  // "宋体"
  double points = 9.0;
  int charset = 0;  // 134: GB2312
  bool bold = false;
  bool italic = false, underline = false, strikethrough = false;
  int16_t weight = 400;  // 1..1000; bold fonts carry 700 (ui::StdFont keeps both in step)
  friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// What a window holds. Every window has a persistent drawing surface; a progress bar
// and a label are present when their rectangles are non-empty.
struct WindowSpec {
  double width = 0, height = 0;  // twips
  bool borderless = false;
  bool showInTaskbar = true;
  Text caption;
  Rect progressBar;
  Rect label;
  Color labelColor;
  bool labelTransparent = true;
  FontSpec labelFont;
};

// A top-level window. Created hidden; closed by close() or when destroyed.
class Window {
 public:
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  virtual ~Window() = default;

  // The window handle: a number from the handle table (never 0), fixed for the
  // window's life.
  int32_t hwnd() const { return handle_.get(); }

  // Moves the window; twips from the screen's top left corner.
  virtual void move(double left, double top) = 0;
  // Turns on drawing that survives repaints (VB's AutoRedraw).
  virtual void setPersistentDrawing(bool on) = 0;
  // Draws text at a position (twips) on the drawing surface, in the window's font.
  virtual void drawText(double x, double y, const Text& text) = 0;
  // Shows the window without making it modal.
  virtual void show() = 0;
  // Range of the progress bar. A value outside the range is clamped into it; a
  // maximum not above the minimum makes the bar empty. Never fails.
  virtual void setProgressMin(float min) = 0;
  virtual void setProgressMax(float max) = 0;
  virtual void setProgressValue(float value) = 0;
  // The bar's value after clamping.
  virtual float progressValue() const = 0;
  // Replaces the label's text (the window's label font and colour); shown at the next
  // repaint. Does nothing when the window has no label.
  virtual void setLabel(const Text& text) = 0;
  // Repaints at once.
  virtual void refresh() = 0;
  // Closes the window; later calls do nothing.
  virtual void close() = 0;

 private:
  ui::HandleHolder handle_;
};

// How newWritableFile makes a file.
struct NewFileOptions {
  // Create a new file: a name that exists already -- a symbolic link included, which is
  // never followed -- raises 58 and leaves it untouched.
  bool exclusive = false;
  // Permission bits (07777 at most) the file ends with; -1: 0666 less the umask for a
  // file it creates, the existing bits otherwise. An exclusive file with a mode is
  // private (0600) until the mode is set, before anything is written.
  int32_t mode = -1;
  // Owner and group (user and group ids) to give the file where this process may; -1
  // leaves what the system gives. Not being allowed is not an error.
  int64_t owner = -1, group = -1;
};

// The file a replacement of a path writes (see Platform::replaceTarget).
struct ReplaceTarget {
  std::string path;  // the file itself: the path, or where its links lead
  bool exists = false;
  int32_t mode = -1;  // permission bits of the existing file, -1 when none
  int64_t owner = -1, group = -1;
};

// An input read from its start a piece at a time.
class ReadableFile {
 public:
  ReadableFile() = default;
  ReadableFile(const ReadableFile&) = delete;
  ReadableFile& operator=(const ReadableFile&) = delete;
  virtual ~ReadableFile() = default;
  // Reads up to size bytes into data and returns how many; 0 only at the end. Blocks
  // while a FIFO or terminal has no data yet; raises a file error (57, 75) on failure.
  virtual size_t read(char* data, size_t size) = 0;
};

// A file opened for writing from its start.
class WritableFile {
 public:
  WritableFile() = default;
  WritableFile(const WritableFile&) = delete;
  WritableFile& operator=(const WritableFile&) = delete;
  virtual ~WritableFile() = default;
  // Appends bytes; raises a file error (61, 70, 75, 76) on failure.
  virtual void append(std::string_view data) = 0;
  // Flushes written data to stable storage (fsync).
  virtual void sync() = 0;
  // Closes the file; raises when the last writes fail. Called by the destructor
  // (errors then ignored) when not called before.
  virtual void close() = 0;
};

// An advisory lock held until destroyed.
class FileLock {
 public:
  FileLock() = default;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  virtual ~FileLock() = default;
};

// What the check of a signed file found (see Platform::verifySignature).
struct SignatureVerdict {
  bool trusted = false;
  // Trusted: the signed payload is the first payloadSize bytes of the file, and this is
  // the publisher the signer's certificate names.
  size_t payloadSize = 0;
  std::string publisher;
  // Not trusted: why, one line of English.
  std::string reason;
};

using TimerId = int64_t;
using WatchId = int64_t;

class Platform {
 public:
  Platform() = default;
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;
  virtual ~Platform() = default;

  // The platform of this process: standard() unless a host or a test installed another.
  static Platform& current();
  // Installs p (not owned; it must outlive its installation; nullptr restores the
  // standard one) and returns the previously installed platform (nullptr: the standard
  // one). Any thread.
  static Platform* install(Platform* p);
  // The platform a process starts with: the POSIX platform with the terminal UI. Lives
  // until the process exits.
  static Platform& standard();

  // ---- Event loop ----

  // Runs once what is due: timers whose interval has passed and ready watched I/O.
  // Never blocks. An exception from a handler propagates to the caller (the timer
  // stays started).
  virtual void doEvents() = 0;
  // Runs the event loop until done() returns true or timeoutMs passes (negative: no
  // time-out). Returns done()'s last answer.
  virtual bool waitUntil(const std::function<bool()>& done, int64_t timeoutMs) = 0;
  // The pause long generations take to let a user interface breathe: sleeps ms unless
  // a throttle setting (setThrottle) replaces it. Runs no events.
  virtual void throttle(int32_t ms) = 0;
  // -1 (the initial setting): throttle sleeps what it is asked; n >= 0: throttle sleeps
  // n ms instead. A host without a screen sets 0.
  virtual void setThrottle(int32_t ms) = 0;
  virtual int32_t throttleSetting() const = 0;
  // Always sleeps ms milliseconds (none when ms <= 0); no events run.
  virtual void sleep(int32_t ms) = 0;

  // ---- Clock ----

  // Local date and time, to the second.
  virtual Date now() = 0;
  // Monotonic milliseconds from an arbitrary origin, for intervals.
  virtual int64_t tickMs() = 0;

  // ---- Timers and I/O watches (run only inside doEvents / waitUntil) ----

  // Starts a timer that calls handler every intervalMs (the first call intervalMs from
  // now). A handler is never re-entered while it runs. Returns an id for stopTimer.
  virtual TimerId startTimer(int32_t intervalMs, std::function<void()> handler) = 0;
  // Stops a timer; an unknown or stopped id is ignored. A handler may stop its own timer.
  virtual void stopTimer(TimerId id) = 0;
  // Calls handler(revents) when fd is ready for events (poll flags). The descriptor
  // stays the caller's; unwatch it before closing it.
  virtual WatchId watchFd(int fd, short events, std::function<void(short)> handler) = 0;
  // Stops a watch; an unknown id is ignored.
  virtual void unwatchFd(WatchId id) = 0;

  // ---- Dialogs and windows (the UI backend's part) ----

  // A modal message box with VB's style bits; returns the answer (msgbox::kOk, kYes,
  // kNo). Headless: printed on stderr; a Yes/No question is asked on the terminal and
  // answered No when there is none.
  virtual int messageBox(const Text& text, const Text& title, int style) = 0;
  // A Yes/No question; true for Yes.
  bool questionBox(const Text& text, const Text& title) {
    return messageBox(text, title, msgbox::kYesNo | msgbox::kQuestion) == msgbox::kYes;
  }
  // Creates a hidden window; the caller owns it. Never fails short of memory.
  virtual std::unique_ptr<Window> createWindow(const WindowSpec& spec) = 0;

  // ---- Controls (the UI backend's part; platform/ui/control.h) ----

  // Creates a hidden child window for a control, width by height twips, with a
  // persistent surface cleared to its back colour; the caller owns it. Never fails short
  // of memory.
  virtual std::unique_ptr<ui::ControlWindow> createControlWindow(double width, double height) = 0;
  // Sends the mouse's input to the window with this handle, wherever the mouse goes,
  // until releaseCapture or another setCapture. An unknown handle is ignored.
  virtual void setCapture(int32_t hwnd) = 0;
  // Ends any capture; nothing happens when none is held.
  virtual void releaseCapture() = 0;
  // The handle of the window holding the capture, or 0.
  virtual int32_t capturedWindow() = 0;

  // ---- Files ----
  // Paths are UTF-8. Failures raise the VB file errors: 53 file not found, 76 path not
  // found (a missing or non-folder parent), 70 permission denied, 61 disk full, 67 too
  // many files, 57 device I/O error, 75 path/file access error otherwise. Any thread.

  // True when path names something that is not a folder (a link is followed). Never
  // raises.
  virtual bool fileExists(const std::string& path) = 0;
  // Reads the whole regular file (a link is followed). A missing file raises 53 unless
  // createIfMissing, which creates it empty -- never through a link, which raises 70. A
  // folder, a device, a FIFO or a socket raises 75 without being read or waited on; a
  // file larger than availableMemory() raises 7 before anything is read.
  virtual std::string readFile(const std::string& path, bool createIfMissing = false) = 0;
  // Reads an input a user named, to its end: a regular file as readFile does, and also
  // a FIFO, a terminal or a character device; "-" is standard input. A folder raises
  // 75; input beyond availableMemory() raises 7 as soon as it passes that bound. Blocks
  // while a FIFO or terminal has no data yet.
  virtual std::string readInput(const std::string& path) = 0;
  // The input readInput reads, opened to be read a piece at a time: the same files, the
  // same errors on opening, and no bound on its size (the caller holds a piece at a time).
  virtual std::unique_ptr<ReadableFile> openInput(const std::string& path) = 0;
  // Opens a file for writing: created or truncated, or with options.exclusive created
  // only when the name is free (see NewFileOptions).
  virtual std::unique_ptr<WritableFile> newWritableFile(const std::string& path,
                                                        const NewFileOptions& options = {}) = 0;
  // The file that replacing path writes, as a careful "save" does: path itself, or --
  // when path is a symbolic link -- the file its chain of links leads to, so the links
  // stay. A link is followed only when it belongs to this process's user or to the
  // owner of its folder; a link another user planted raises 70 (the kernel's rule for
  // protected symlinks). A target that exists and is not a regular file (a folder, a
  // device, a FIFO) raises 75. A missing path (or a link to nowhere) is not an error:
  // exists is false.
  virtual ReplaceTarget replaceTarget(const std::string& path) = 0;
  // Deletes a file; a missing file raises 53 (76 when its folder is missing too).
  virtual void deleteFile(const std::string& path) = 0;
  // Renames atomically, replacing an existing target.
  virtual void renameFile(const std::string& from, const std::string& to) = 0;
  // Flushes a folder's entries (renames, creations) to stable storage.
  virtual void syncFolder(const std::string& folder) = 0;
  // Takes an advisory lock on a lock file, exclusive or shared; the lock is released
  // when the returned object is destroyed. A missing lock file is created with the
  // permission bits mode (-1: 0666 less the umask), never through a link: a link as the
  // lock file raises 70, a lock file that is not a regular file 75. Waits for a lock
  // another process holds at most lockWaitMs(), then raises 70 with a description that
  // names the lock file.
  virtual std::unique_ptr<FileLock> lockFile(const std::string& path, bool exclusive,
                                             int32_t mode = -1) = 0;
  // The longest wait of lockFile, in milliseconds, for the whole process (10 s unless
  // set). Any thread.
  static int64_t lockWaitMs();
  static void setLockWaitMs(int64_t ms);
  // Names (without folder) of the entries of a folder that begin with prefix, in
  // ascending byte order; "." and ".." are never listed. A missing folder raises 76.
  virtual std::vector<std::string> listFolder(const std::string& folder,
                                              const std::string& prefix) = 0;

  // Replaces a file's content so that after any failure or crash the path holds the
  // complete old or the complete new content. The file written is replaceTarget(path)
  // (its errors raised before anything is written): a link stays and the file it leads
  // to is replaced. A temporary file "<name>.tmp-<pid>-<random>" is created exclusively
  // beside that file (never through a link, under a name no other user can guess),
  // given the old file's permission bits -- or mode when it is not -1 -- and, where this
  // process may, its owner and group; written and synced, renamed over the file, then
  // the folder synced. On failure the temporary is removed and the error raised. Built
  // on the calls above, so a test double's faults apply.
  void atomicReplace(const std::string& path, std::string_view data, int32_t mode = -1);
  // The same, with the new content appended to the temporary file by write (in as many
  // pieces as it likes, so a large content needs no buffer of its own).
  void atomicReplace(const std::string& path, const std::function<void(WritableFile&)>& write,
                     int32_t mode = -1);
  // Removes temporary files that atomicReplace of path left in an earlier crash: those
  // whose process (processAlive) no longer runs. Files that cannot be removed are left;
  // raises only when the folder cannot be listed.
  void removeStaleTemporaries(const std::string& path);

  // ---- Shell and code signatures (any thread) ----

  // Opens a file as the desktop shell would, without waiting: an executable file is run
  // in a session of its own (argv[0] the path, the caller's working folder), anything
  // else is handed to the desktop's opener. Never raises; the result is not examined.
  virtual void shellOpen(const std::string& path) = 0;
  // Runs a program from its bytes, detached as shellOpen does, so that exactly these
  // bytes run whatever becomes of any file meanwhile: argv[0] is argv0 and the working
  // folder is folder. Raises a file error when the program cannot be handed to the
  // system; whether it then starts is not examined.
  virtual void runProgram(std::string_view image, const std::string& argv0,
                          const std::string& folder) = 0;
  // Checks the bytes of a signed file (platform/os/signature.h has the format and the
  // rules) against the anchors in the PEM file trustFile and the expected publisher.
  // Never raises: any failure, an unreadable trust file included, is a verdict that is
  // not trusted.
  virtual SignatureVerdict verifySignature(std::string_view signedFile,
                                           const std::string& trustFile,
                                           const std::string& publisher) = 0;

  // ---- Process facts (any thread) ----

  // Folder (no trailing slash, links resolved) of the module -- shared library or
  // program -- containing address; empty when address lies in no module.
  virtual std::string moduleFolder(const void* address) = 0;
  // Folder of the running program, links resolved; empty when it cannot be found.
  virtual std::string programFolder() = 0;
  // Bytes the process may still allocate: the least of available memory, what the
  // address space limit (RLIMIT_AS) and the data limit (RLIMIT_DATA) leave, and the
  // cgroup memory limit. Never fails (a limit it cannot read does
  // not count).
  virtual uint64_t availableMemory() = 0;
  // This process's id.
  virtual int64_t processId() = 0;
  // True while a process with this id exists (this process included); false for an id
  // no process has.
  virtual bool processAlive(int64_t pid) = 0;
  // Loads the shared library at an absolute path, running its load-time registrations;
  // never searches the system's paths. True when it is loaded (also when it already
  // was); false when it is missing, is not a regular file or fails to load. A loaded
  // library stays loaded until exit.
  virtual bool loadLibrary(const std::string& path) = 0;
  // Advises that a large buffer about to be filled be backed by huge pages where the
  // system offers them: far fewer page faults when a file's worth of memory is touched
  // for the first time. Changes nothing the buffer holds; never fails; any thread.
  static void adviseLargeBuffer(void* data, size_t size);
};

// Forwards every call to another platform; a test double derives from it and
// overrides the calls it wants to watch or fail.
class PlatformWrapper : public Platform {
 public:
  explicit PlatformWrapper(Platform& target) : target_(target) {}
  Platform& target() { return target_; }

  void doEvents() override { target_.doEvents(); }
  bool waitUntil(const std::function<bool()>& done, int64_t timeoutMs) override {
    return target_.waitUntil(done, timeoutMs);
  }
  void throttle(int32_t ms) override { target_.throttle(ms); }
  void setThrottle(int32_t ms) override { target_.setThrottle(ms); }
  int32_t throttleSetting() const override { return target_.throttleSetting(); }
  void sleep(int32_t ms) override { target_.sleep(ms); }
  Date now() override { return target_.now(); }
  int64_t tickMs() override { return target_.tickMs(); }
  TimerId startTimer(int32_t intervalMs, std::function<void()> handler) override {
    return target_.startTimer(intervalMs, std::move(handler));
  }
  void stopTimer(TimerId id) override { target_.stopTimer(id); }
  WatchId watchFd(int fd, short events, std::function<void(short)> handler) override {
    return target_.watchFd(fd, events, std::move(handler));
  }
  void unwatchFd(WatchId id) override { target_.unwatchFd(id); }
  int messageBox(const Text& text, const Text& title, int style) override {
    return target_.messageBox(text, title, style);
  }
  std::unique_ptr<Window> createWindow(const WindowSpec& spec) override {
    return target_.createWindow(spec);
  }
  std::unique_ptr<ui::ControlWindow> createControlWindow(double width, double height) override;
  void setCapture(int32_t hwnd) override { target_.setCapture(hwnd); }
  void releaseCapture() override { target_.releaseCapture(); }
  int32_t capturedWindow() override { return target_.capturedWindow(); }
  bool fileExists(const std::string& path) override { return target_.fileExists(path); }
  std::string readFile(const std::string& path, bool createIfMissing) override {
    return target_.readFile(path, createIfMissing);
  }
  std::string readInput(const std::string& path) override { return target_.readInput(path); }
  std::unique_ptr<ReadableFile> openInput(const std::string& path) override {
    return target_.openInput(path);
  }
  std::unique_ptr<WritableFile> newWritableFile(const std::string& path,
                                                const NewFileOptions& options = {}) override {
    return target_.newWritableFile(path, options);
  }
  ReplaceTarget replaceTarget(const std::string& path) override {
    return target_.replaceTarget(path);
  }
  void deleteFile(const std::string& path) override { target_.deleteFile(path); }
  void renameFile(const std::string& from, const std::string& to) override {
    target_.renameFile(from, to);
  }
  void syncFolder(const std::string& folder) override { target_.syncFolder(folder); }
  std::unique_ptr<FileLock> lockFile(const std::string& path, bool exclusive,
                                     int32_t mode = -1) override {
    return target_.lockFile(path, exclusive, mode);
  }
  std::vector<std::string> listFolder(const std::string& folder,
                                      const std::string& prefix) override {
    return target_.listFolder(folder, prefix);
  }
  void shellOpen(const std::string& path) override { target_.shellOpen(path); }
  void runProgram(std::string_view image, const std::string& argv0,
                  const std::string& folder) override {
    target_.runProgram(image, argv0, folder);
  }
  SignatureVerdict verifySignature(std::string_view signedFile, const std::string& trustFile,
                                   const std::string& publisher) override {
    return target_.verifySignature(signedFile, trustFile, publisher);
  }
  std::string moduleFolder(const void* address) override { return target_.moduleFolder(address); }
  std::string programFolder() override { return target_.programFolder(); }
  uint64_t availableMemory() override { return target_.availableMemory(); }
  int64_t processId() override { return target_.processId(); }
  bool processAlive(int64_t pid) override { return target_.processAlive(pid); }
  bool loadLibrary(const std::string& path) override { return target_.loadLibrary(path); }

 private:
  Platform& target_;
};

// Installs a platform for the lifetime of a scope (tests).
class ScopedPlatform {
 public:
  explicit ScopedPlatform(Platform& p) : previous_(Platform::install(&p)) {}
  ~ScopedPlatform() { Platform::install(previous_); }
  ScopedPlatform(const ScopedPlatform&) = delete;
  ScopedPlatform& operator=(const ScopedPlatform&) = delete;

 private:
  Platform* previous_;
};

}  // namespace qz
