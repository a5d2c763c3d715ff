#pragma once
// Every model of the table as GLB and every picture they name, as files for the archive.
#include <cstdint>
#include <string>
#include <vector>

#include "content/models/mesh.h"

struct GeneratedFile {
  std::string name;  // archive entry name
  std::vector<uint8_t> bytes;
};

// The models of the table entries in table order (an empty entry gives no model) and their
// pictures. False with a message when a model names a picture that is not painted.
bool GenerateModelFiles(std::vector<GeneratedFile>& out, std::string* error);
