/*
 * Maps a requested picture name to the file that is loaded and chooses its reader.
 */
#include "platform/texio/image_name.h"

#include <cctype>

std::string MapImageNameForHdr(const std::string& name) {
  // The last dot is used, so "a.b.png" keeps the stem "a.b".
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return name;
  std::string ext = name.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext != "jpg" && ext != "jpeg" && ext != "png") return name;
  const std::string stem = name.substr(0, dot);
  // rfind from 0 tests only a "__" prefix.
  return stem + (name.rfind("__", 0) == 0 ? ".png" : ".hdr");
}

PictureReader ChoosePictureReader(const std::string& name) {
  return name.find("__") != std::string::npos ? PictureReader::Wic : PictureReader::Radiance;
}
