#pragma once
// Picture names: the renaming rule of the picture loader and its choice of reader.
#include <string>

// "x.png"/"x.jpg"/"x.jpeg" (any case) become "x.hdr", or "x.png" when the name starts with "__";
// every other name is returned unchanged.
std::string MapImageNameForHdr(const std::string& name);

enum class PictureReader {
  Wic,       // PNG (JPEG is refused)
  Radiance,  // Radiance HDR
};

// Names that contain "__" anywhere are read as PNG, all others as Radiance HDR.
PictureReader ChoosePictureReader(const std::string& name);
