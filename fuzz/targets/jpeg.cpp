// JPEG pictures through libjpeg-turbo, with the picture reader's limits.
#include "platform/texio/jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Image image;
  std::string error;
  DecodeJpeg(data, size, kMaxPictureSide, image, error);
  return 0;
}
