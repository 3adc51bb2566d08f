// The picture a new button shows before its host gives it pictures of its own.
#pragma once

#include <string_view>

namespace qzbutton {

// The bytes of the built-in background picture: a JPEG file of 57 by 23 pixels.
std::string_view backgroundJpeg();

}  // namespace qzbutton
