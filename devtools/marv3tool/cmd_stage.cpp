// marv3tool stage dump|from-text
#include <nlohmann/json.hpp>

#include <cstdio>

#include "devtools/marv3tool/cli.h"
#include "formats/stage_file.h"
#include "formats/stage_text.h"

namespace {

using Json = nlohmann::ordered_json;

int Dump(const std::string& path) {
  StageImage image{};
  size_t bytes = 0;
  StageStatus status = ReadStageFile(path, image, &bytes);
  if (status == StageStatus::CannotOpen) return CliError("stage dump: cannot open " + path);
  Json j;
  j["file"] = path;
  j["status"] = StageStatusName(status);
  j["bytes"] = bytes;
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
  return 0;
}

int FromText(const std::string& txt, const std::string& out) {
  StageImage image{};
  std::string error;
  if (!ReadStageTextFile(txt, image, error)) return CliError("stage from-text: " + error);
  if (!WriteStageFile(out, image)) return CliError("stage from-text: cannot write " + out);
  return 0;
}

}  // namespace

int RunStage(const Args& a) {
  return RunSubcommand(Options().Parse(a),
                       {{"dump", 1, 1, "FILE", [](const auto& p) { return Dump(p[1]); }},
                        {"from-text", 2, 2, "TXT OUT", [](const auto& p) { return FromText(p[1], p[2]); }}});
}
