// StdPicture: the picture object of the automation layer (creatable as
// "qzplatform.StdPicture"). It holds a decoded image and a handle from the handle table;
// an empty picture object has no image and handle 0, and is still an object, not
// Nothing. Pictures are immutable except through Load, which gives them a new image and
// a new handle.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/automation/object.h"
#include "platform/ui/image.h"

namespace qz::ui {

class StdPicture : public Object {
  QZ_OBJECT(StdPicture)
 public:
  // An empty picture: handle 0.
  StdPicture();
  // A picture of image (shared, never changed); an empty image gives an empty picture.
  explicit StdPicture(std::shared_ptr<const Image> image);
  ~StdPicture() override;

  // ---- published ----

  // The picture's handle; 0 for an empty picture. The default member.
  int32_t Handle() const { return handle_; }
  // Size in pixels; 0 for an empty picture.
  int32_t Width() const;
  int32_t Height() const;
  // 0: none (empty), 1: bitmap.
  int16_t Type() const { return handle_ ? 1 : 0; }
  // Replaces the picture by the one in the file FileName (UTF-8 path); "" empties it.
  // Errors as loadPicture; on error the picture is unchanged.
  void Load(Text& FileName);

  // ---- C++ only ----

  // True when the picture has an image (handle not 0).
  bool hasImage() const { return handle_ != 0; }
  // The pixels; an empty Image for an empty picture. Shared: lives as long as any holder.
  const std::shared_ptr<const Image>& image() const { return image_; }

 private:
  void assign(std::shared_ptr<const Image> image);

  std::shared_ptr<const Image> image_;
  int32_t handle_ = 0;
};

// LoadPicture: the picture in a file (path in UTF-8 within the Text), read through the
// current platform. "" gives a new empty picture object. A missing file raises 53 (76
// when its folder is missing), an unreadable one 75 or 70, content that is not a BMP,
// JPEG, PNG or GIF picture 481.
Ref<StdPicture> loadPicture(const Text& fileName);
// A picture from a picture file's bytes; 481 when they are not a picture.
Ref<StdPicture> pictureFromBytes(std::string_view bytes);

}  // namespace qz::ui
