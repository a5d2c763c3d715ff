// marv3tool stage dump|from-text
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "archive/file_io.h"
#include "devtools/marv3tool/cli.h"
#include "formats/stage_file.h"
#include "formats/stage_text.h"

namespace {

using Json = nlohmann::ordered_json;

// The status of a file longer than a stage file: the game reads its first 25,203 bytes only.
constexpr const char* kLongFile = "long file";

// Prints the layers of whatever the file holds, so that a damaged one can be mended; a file the
// game would not play fails with the reason.
int Dump(const std::string& path) {
  StageImage image{};
  std::vector<uint8_t> bytes;
  int error = 0;
  if (!ReadFilePrefix(path, kStageFileSize + 1, bytes, &error))
    return CliError("stage dump: cannot open " + path + ": " + ReadFailure(path, error));
  const bool tooLong = bytes.size() > kStageFileSize;
  const StageStatus status = ReadStageBytes(bytes.data(), bytes.size(), image);
  Json j;
  j["file"] = path;
  j["status"] = tooLong ? kLongFile : StageStatusName(status);
  struct stat st {};
  j["bytes"] = tooLong && stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : bytes.size();
  j["world"] = image.world;
  j["start"] = {{"row", image.startRow}, {"column", image.startColumn}};
  struct Layer {
    const char* name;
    const int8_t (*cells)[kGridSize];
  } layers[] = {{"floor", image.floor},   {"wall", image.wall},     {"baggage", image.baggage},
                {"ground", image.ground}, {"block1", image.block1}, {"block2", image.block2},
                {"block3", image.block3}};
  Json lj = Json::object();
  for (const Layer& l : layers) {
    Json cells = Json::array();
    for (int r = 0; r < kGridSize; ++r)
      for (int c = 0; c < kGridSize; ++c)
        if (l.cells[r][c] != 0) cells.push_back({r, c, l.cells[r][c]});
    lj[l.name] = cells;
  }
  j["layers"] = lj;
  std::printf("%s\n", j.dump(1).c_str());
  if (tooLong)
    return CliError("stage dump: " + path + " is longer than a stage file (" + std::to_string(kStageFileSize) +
                    " bytes); the game reads the first " + std::to_string(kStageFileSize) + " only");
  if (status != StageStatus::Complete) return CliError("stage dump: " + StageStatusMessage(status, path));
  return 0;
}

int FromText(const std::string& txt, const std::string& out) {
  StageImage image{};
  std::string error;
  if (!ReadStageTextFile(txt, image, error)) return CliError("stage from-text: " + error);
  if (!WriteOutputFile(out, image.bytes(), kStageFileSize, "stage", &error))
    return CliError("stage from-text: cannot write " + out + ": " + error);
  // Written all the same, so that it can be mended; the game refuses to play it.
  if (const std::string warning = UnplayableStageWarning(image, out); !warning.empty())
    std::fprintf(stderr, "marv3tool: stage from-text: warning: %s\n", warning.c_str());
  return 0;
}

}  // namespace

int RunStage(const Args& a) {
  return RunSubcommand(Options().Parse(a),
                       {{"dump", 1, 1, "FILE", [](const auto& p) { return Dump(p[1]); }},
                        {"from-text", 2, 2, "TXT OUT", [](const auto& p) { return FromText(p[1], p[2]); }}});
}
