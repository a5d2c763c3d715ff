#pragma once
// The back buffer as a picture, for the developer tool, tests and harnesses.
#include <cstdint>
#include <string>
#include <vector>

class dxsystem_dx11;

// The back buffer as 8-bit RGBA, rows top first (a floating-point buffer is clamped to 0..1).
bool CaptureBackBuffer(dxsystem_dx11& r, std::vector<uint8_t>& rgba, int& width, int& height);
// 8-bit RGBA rows (top first) as the bytes of a PNG file of their colour, as the window shows
// them. False with the reason in `why` (optional).
bool EncodePng(int width, int height, const std::vector<uint8_t>& rgba, std::vector<uint8_t>& png,
               std::string* why = nullptr);
// Writes 8-bit RGBA rows (top first) as a PNG file of their colour, as the window shows them, to
// the output `path` names (a link's target, a FIFO or standard output; OutputFile). False with
// the reason in `why` (optional).
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string* why = nullptr);

// The pictures a capture program took. Report names every picture not written and says how many
// of `expected` were, on stderr after `program`; true when all of them were written.
class PictureTally {
 public:
  void Note(const std::string& path, bool written) { (written ? written_ : failed_).push_back(path); }
  size_t written() const { return written_.size(); }
  bool Report(const char* program, size_t expected) const;

 private:
  std::vector<std::string> written_, failed_;
};

// A harness's picture folder as an absolute path ending in '/', so that a later change of the
// working folder does not move it. False with the reason in `why` when it is not a folder.
bool PictureFolder(const std::string& dir, std::string& absolute, std::string* why);
