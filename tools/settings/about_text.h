#pragma once
// The About box text: the Vorbis and Zstandard BSD licences first, then the copyright files of
// every other library the programs ship with.
#include <string>
#include <vector>

struct LicenceSection {
  std::string library;  // e.g. "SDL2"
  std::string source;   // where the text comes from, e.g. "Debian package libsdl2-dev"
  std::string text;
};

std::string AboutText(const std::vector<LicenceSection>& others);
