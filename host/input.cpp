// Reading a command's input file or standard input.
#include "host/input.h"

#include "platform/automation/error.h"
#include "platform/platform.h"

namespace qzhost {

namespace {

// Runs f, naming path in the description of a file error it raises.
template <class F>
decltype(auto) namingInput(const std::string& path, F&& f) {
  try {
    return f();
  } catch (const qz::Error& e) {
    if (path == "-") throw InputFileError(e.number(), e.description());
    throw InputFileError(e.number(), e.description() + u" (" + qz::fromUtf8(path) + u")");
  }
}

class NamedInput : public qz::ReadableFile {
 public:
  NamedInput(std::unique_ptr<qz::ReadableFile> file, std::string path)
      : file_(std::move(file)), path_(std::move(path)) {}
  size_t read(char* data, size_t size) override {
    return namingInput(path_, [&] { return file_->read(data, size); });
  }

 private:
  std::unique_ptr<qz::ReadableFile> file_;
  std::string path_;
};

}  // namespace

std::string readInput(const std::string& path) {
  return namingInput(path, [&] { return qz::Platform::current().readInput(path); });
}

std::unique_ptr<qz::ReadableFile> openInput(const std::string& path) {
  auto file = namingInput(path, [&] { return qz::Platform::current().openInput(path); });
  return std::make_unique<NamedInput>(std::move(file), path);
}

}  // namespace qzhost
