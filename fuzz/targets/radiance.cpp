// Radiance HDR pictures through the picture reader, then converted as the loader does.
#include "platform/texio/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Image image;
  std::string error;
  if (!DecodePicture(data, size, PictureReader::Radiance, image, error)) return 0;
  if (size_t{image.width} * image.height <= 65536 && ConvertImage(image, DXGI_FORMAT_R8G8B8A8_UNORM))
    PremultiplyAlpha(image);
  return 0;
}
