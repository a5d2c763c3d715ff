#pragma once
// A scratch "executable's folder" with a data/ subfolder, removed afterwards.
#include <cstdint>
#include <string>
#include <vector>

class TempExeFolder {
 public:
  TempExeFolder();   // creates it and points the executable's folder and the archive at it
  ~TempExeFolder();  // restores the real executable's folder and removes everything
  TempExeFolder(const TempExeFolder&) = delete;
  TempExeFolder& operator=(const TempExeFolder&) = delete;

  const std::string& path() const { return path_; }  // with a trailing '/'
  std::string data() const { return path_ + "data/"; }

 private:
  std::string path_;
};

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadBytes(const std::string& path);  // empty when missing
bool Exists(const std::string& path);
std::string CurrentFolder();  // with a trailing '/'
// Names in a folder other than "." and "..", sorted.
std::vector<std::string> FolderEntries(const std::string& folder);
// Bytes 0..n-1 with a varied but repeatable pattern.
std::vector<uint8_t> Pattern(size_t n, unsigned seed = 1);
// One zstd frame of `bytes` that records its content size.
std::vector<uint8_t> ZstdFrame(const std::vector<uint8_t>& bytes);
