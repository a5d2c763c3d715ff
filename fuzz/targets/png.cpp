// PNG (and JPEG) pictures through the picture reader, then converted as the loader does.
#include "platform/texio/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Image image;
  std::string error;
  if (!DecodePicture(data, size, PictureReader::Wic, image, error)) return 0;
  if (size_t{image.width} * image.height <= 65536 && ConvertImage(image, DXGI_FORMAT_R16G16B16A16_FLOAT))
    PremultiplyAlpha(image);
  return 0;
}
