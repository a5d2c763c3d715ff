#pragma once
// Helpers of the fuzz targets: a scratch folder for the readers that take files.
#include <cstddef>
#include <cstdint>
#include <string>

// A private folder (with a data/ subfolder) that lives for the process; with a trailing '/'.
const std::string& FuzzScratchFolder();

// Replaces `path` with the bytes.
void WriteFuzzFile(const std::string& path, const uint8_t* data, size_t size);

// Stops the process (a finding) when `condition` is false.
void FuzzCheck(bool condition, const char* what);
