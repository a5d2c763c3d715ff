/*
 * Reads, checks and writes the raw stage image. Bytes from a file or from memory are copied
 * straight over a StageImage, and a short read stops at ShortFile. Only a complete image goes
 * through ValidateStage, whose first failing check becomes the status. Writing is replaced only
 * once Begin, Write and Commit all succeed.
 */
#include "formats/stage_file.h"

#include <cstring>
#include <vector>

#include "archive/file_io.h"

const char* StageStatusName(StageStatus s) {
  switch (s) {
    case StageStatus::Complete: return "complete";
    case StageStatus::CannotOpen: return "cannot open";
    case StageStatus::ShortFile: return "short file";
    case StageStatus::WorldOutOfRange: return "world outside 0..7";
    case StageStatus::StartOutsideGrid: return "start cell outside the grid";
    case StageStatus::StartOnBaggage: return "start cell holds baggage";
  }
  // Reached only for a value outside the enumerators, such as one cast from an integer.
  return "?";
}

std::string StageStatusMessage(StageStatus s, const std::string& fileName) {
  switch (s) {
    case StageStatus::Complete: return fileName + " is a complete stage file.";
    case StageStatus::CannotOpen: return fileName + " cannot be opened.";
    case StageStatus::ShortFile: return fileName + " is shorter than a stage file (25203 bytes).";
    case StageStatus::WorldOutOfRange: return fileName + " names a world outside 0 to 7.";
    case StageStatus::StartOutsideGrid: return fileName + " has no start cell inside the grid.";
    case StageStatus::StartOnBaggage: return fileName + " has baggage on its start cell.";
  }
  return fileName;
}

StageStatus ValidateStage(const StageImage& image) {
  // The checks run in this order so the start cell is known to lie in the grid before it indexes
  // the baggage layer; NO_START (-1) fails the second check.
  if (image.world < 0 || image.world >= kWorldCount) return StageStatus::WorldOutOfRange;
  if (!InGrid(image.startRow, image.startColumn)) return StageStatus::StartOutsideGrid;
  if (image.baggage[image.startRow][image.startColumn] != BAGGAGE_NONE) return StageStatus::StartOnBaggage;
  return StageStatus::Complete;
}

std::string UnplayableStageWarning(const StageImage& image, const std::string& fileName) {
  const StageStatus status = ValidateStage(image);
  if (status == StageStatus::Complete) return {};
  return StageStatusMessage(status, fileName) + " The game does not play it.";
}

StageStatus ReadStageBytes(const uint8_t* data, size_t size, StageImage& image) {
  // Copies at most one file's worth: a 100-byte input fills floor row 0 and the first 40 cells of
  // row 1, and every later byte keeps what image held.
  size_t n = size < kStageFileSize ? size : kStageFileSize;
  if (n > 0) std::memcpy(image.bytes(), data, n);  // an empty file has no data pointer
  if (n < kStageFileSize) return StageStatus::ShortFile;
  return ValidateStage(image);
}

StageStatus ReadStageFile(const std::string& path, StageImage& image, size_t* bytesRead, std::string* why) {
  std::vector<uint8_t> bytes;
  // Zeroed first so a failed open reports no bytes read.
  if (bytesRead != nullptr) *bytesRead = 0;
  int cause = 0;
  if (!ReadFilePrefix(path, kStageFileSize, bytes, &cause)) {
    if (why != nullptr) *why = ReadFailureReason(cause);
    return StageStatus::CannotOpen;
  }
  if (bytesRead != nullptr) *bytesRead = bytes.size() < kStageFileSize ? bytes.size() : kStageFileSize;
  return ReadStageBytes(bytes.data(), bytes.size(), image);
}

bool WriteStageFile(const std::string& path, const StageImage& image, std::string* why) {
  // As every output: a link stays and its target gets the stage, the file keeps its permission
  // bits; anything but a regular file is refused unopened.
  OutputTarget target;
  if (!ResolveOutput(path, target, why, true)) return false;
  AtomicFile file;
  if (file.Begin(target.regular, "stage", target.mode) && file.Write(image.bytes(), kStageFileSize) && file.Commit())
    return true;
  // Reached when any of Begin, Write or Commit fails; the && chain stops at the first failure, and
  // the file's error number becomes the reason.
  if (why != nullptr) *why = std::strerror(file.error());
  return false;
}
