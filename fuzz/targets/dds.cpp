// DDS textures: the header and the layout of every subresource, which must lie inside the file.
#include "fuzz/fuzz_support.h"
#include "platform/texio/dds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (uint32_t maxSize : {0u, 64u}) {
    DdsTexture tex;
    if (texres::Failed(ParseDds(data, size, maxSize, tex))) continue;
    unsigned sum = 0;
    for (const DdsSubresource& s : tex.subresources) {
      FuzzCheck(s.offset <= size && s.size <= size - s.offset, "a subresource lies outside the file");
      if (s.size > 0) sum += data[s.offset] + data[s.offset + s.size - 1];
    }
    (void)sum;
    (void)DdsRetryMaxSize(tex);
  }
  return 0;
}
