// StdPicture, LoadPicture and their published interface.
#include "platform/ui/picture.h"

#include "platform/automation/binder.h"
#include "platform/automation/registry.h"
#include "platform/platform.h"
#include "platform/ui/handles.h"

namespace qz::ui {

StdPicture::StdPicture() : image_(std::make_shared<const Image>()) {}

StdPicture::StdPicture(std::shared_ptr<const Image> image) : StdPicture() {
  assign(std::move(image));
}

StdPicture::~StdPicture() {
  releaseHandle(handle_);
}

// The new handle is taken while the old one is still live, so it always differs from the old one,
// and if allocation raises, the picture is left as it was. A null or empty image gives handle 0
// and a fresh empty Image, so image_ is never null.
void StdPicture::assign(std::shared_ptr<const Image> image) {
  int32_t handle = image && !image->empty() ? allocateHandle() : 0;
  releaseHandle(handle_);
  handle_ = handle;
  image_ = handle ? std::move(image) : std::make_shared<const Image>();
}

int32_t StdPicture::Width() const {
  return image_->width;
}

int32_t StdPicture::Height() const {
  return image_->height;
}

void StdPicture::Load(Text& FileName) {
  // Loading into a separate picture first leaves this one unchanged when reading or decoding
  // raises; the temporary's handle is released along with it.
  Ref<StdPicture> loaded = loadPicture(FileName);
  assign(loaded->image_);
}

Ref<StdPicture> pictureFromBytes(std::string_view bytes) {
  return std::make_shared<StdPicture>(std::make_shared<const Image>(decodeImage(bytes)));
}

Ref<StdPicture> loadPicture(const Text& fileName) {
  // An empty name gives an empty picture without reading any file.
  if (fileName.empty()) return std::make_shared<StdPicture>();
  std::string bytes = Platform::current().readFile(toUtf8(fileName));
  return pictureFromBytes(bytes);
}

const ClassInfo& StdPicture::staticClassInfo() {
  // Built once, on first use, and shared by every later call.
  static const ClassInfo info =
      ClassBuilder<StdPicture>("qzplatform", "StdPicture", "{5B0E6C21-93A4-4F7D-B2C8-1D6E4A7F0B31}",
                               "{5B0E6C21-93A4-4F7D-B2C8-1D6E4A7F0B32}")
          .get<&StdPicture::Handle>("Handle")
          .defaultMember()
          .help("The picture's handle; 0 for an empty picture")
          .get<&StdPicture::Width>("Width")
          .help("Width in pixels")
          .get<&StdPicture::Height>("Height")
          .help("Height in pixels")
          .get<&StdPicture::Type>("Type")
          .help("0: empty, 1: bitmap")
          .method<&StdPicture::Load>("Load", {"FileName"})
          .help("Loads a BMP, JPEG, PNG or GIF file; \"\" empties the picture")
          .build();
  return info;
}

}  // namespace qz::ui

QZ_REGISTER_CLASSES(qz::ui::StdPicture)
