// marv3tool record dump|set
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>

#include "archive/exe_dir.h"
#include "devtools/marv3tool/cli.h"
#include "formats/save_data.h"
#include "game/game_state.h"  // kShippedStageCount
#include "platform/sys/debug_output.h"

namespace {

using Json = nlohmann::ordered_json;

// A record field handled by byte offset into SaveData: is16 means a 2-byte unsigned value,
// otherwise a 4-byte signed one.
struct Scalar {
  const char* name;
  size_t offset;
  bool is16;  // uint16, else int32
};

// The order here is the order of the keys that dump prints (ordered_json keeps insertion order)
// and of the names listed by FieldNames; Apply matches FIELD against these names exactly.
const Scalar kScalars[] = {
    {"progress", offsetof(SaveData, progress), false},
    {"languageChosen", offsetof(SaveData, languageChosen), true},
    {"language", offsetof(SaveData, language), true},
    {"hiResBgm", offsetof(SaveData, hiResBgm), true},
    {"motion", offsetof(SaveData, motion), true},
    {"screenWidth", offsetof(SaveData, screenWidth), false},
    {"screenHeight", offsetof(SaveData, screenHeight), false},
    {"reserved2", offsetof(SaveData, reserved2), false},
    {"bgmVolumeIndex", offsetof(SaveData, bgmVolumeIndex), false},
    {"seVolumeIndex", offsetof(SaveData, seVolumeIndex), false},
    {"effects", offsetof(SaveData, effects), false},
    {"anisotropyIndex", offsetof(SaveData, anisotropyIndex), false},
    {"starAmountIndex", offsetof(SaveData, starAmountIndex), false},
    {"underwaterSway", offsetof(SaveData, underwaterSway), false},
    {"hdr", offsetof(SaveData, hdr), false},
};

// A per-stage array of int32 starting at offset, indexed directly by stage number, so element 0 is
// never shown or set.
struct Table {
  const char* name;
  size_t offset;
};
const Table kTables[] = {
    {"bestTime", offsetof(SaveData, bestTime)},
    {"bestSteps", offsetof(SaveData, bestSteps)},
    {"stageWorld", offsetof(SaveData, stageWorld)},
};

// The entries the record holds: the shipped stages and the home-made one (the others stay unused).
bool HeldEntry(long long n) { return (n >= 1 && n <= kShippedStageCount) || n == kHomeMadeStage; }

// Entry does not check n. Callers pass either a loop bound or a number already checked by
// HeldEntry. Example: n = 3 gives the int32 at offset + 12 bytes.
int32_t* Entry(SaveData& r, const Table& t, int n) {
  return reinterpret_cast<int32_t*>(r.bytes() + t.offset) + n;
}

// memcpy reads the bytes without assuming alignment. The uint16 case widens without sign, so 65535
// prints as 65535, while the int32 case keeps negative values.
long long GetScalar(const SaveData& r, const Scalar& s) {
  if (s.is16) {
    uint16_t v;
    std::memcpy(&v, r.bytes() + s.offset, 2);
    return v;
  }
  int32_t v;
  std::memcpy(&v, r.bytes() + s.offset, 4);
  return v;
}

// A path of the game's folder as the command was given it: DIR/name.
std::string Shown(const std::string& dir, const std::string& path) {
  // Only a path that begins with the game folder is rewritten. Example: folder "/g/", path
  // "/g/rec.bin" and dir "x" give "x/rec.bin"; any other path is returned unchanged.
  const std::string& folder = GetExeDirectory();
  if (path.compare(0, folder.size(), folder) != 0) return path;
  return (dir.empty() || dir.back() == '/' ? dir : dir + "/") + path.substr(folder.size());
}

// The record's code leaves its lines in the debug output; the command says what happened in its
// own words instead.
class QuietRecordCode {
 public:
  // The previous sink is swapped out for one that drops every line and is restored on destruction.
  // Copying is deleted so that the restore happens exactly once.
  QuietRecordCode() : previous_(SetDebugOutputSink([](const std::string&) {})) {}
  ~QuietRecordCode() { SetDebugOutputSink(std::move(previous_)); }
  QuietRecordCode(const QuietRecordCode&) = delete;
  QuietRecordCode& operator=(const QuietRecordCode&) = delete;

 private:
  std::function<void(const std::string&)> previous_;
};

int Dump(const std::string& dir) {
  const std::string problem = UseGameFolder(dir);
  if (!problem.empty()) return CliError("record dump: " + problem);
  // Read as the game would, but every file of the folder is left as it is.
  SaveData record;
  // PeekSaveData reports two things: whether any record was found, and whether the packed one was
  // damaged.
  bool damaged = false;
  const bool found = PeekSaveData(record, &damaged);
  const std::string packed = Shown(dir, PackedRecordPath());
  // Damaged but found means the plain file beside it is shown, with a warning on stderr. Damaged
  // and not found is an error.
  if (damaged) {
    const std::string what = packed + " cannot be read (damaged or not a record); it is left as it is, and the next "
                             "write of a record moves it aside";
    if (!found) return CliError("record dump: " + what);
    std::fprintf(stderr, "marv3tool: record dump: %s; showing the plain %s beside it\n", what.c_str(), kSaveDataName);
  }
  if (!found) return CliError("record dump: no record in " + dir);
  Json j;
  for (const Scalar& s : kScalars) j[s.name] = GetScalar(record, s);
  for (const Table& t : kTables) {
    Json a = Json::array();
    // The shipped stages come first, in order, then the home-made entry last; the unused entries
    // between them are left out.
    for (int n = 1; n <= kShippedStageCount; ++n) a.push_back(*Entry(record, t, n));
    a.push_back(*Entry(record, t, kHomeMadeStage));
    j[t.name] = a;
  }
  // Each reserved byte becomes two lowercase hex digits, high nibble first; for example, 0xA5
  // becomes "a5".
  static const char* hex = "0123456789abcdef";
  std::string reserved;
  for (uint8_t b : record.reserved) {
    reserved += hex[b >> 4];
    reserved += hex[b & 15];
  }
  j["reserved"] = reserved;
  std::printf("%s\n", j.dump(1).c_str());
  return 0;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "" when set, else what the value must be.
std::string SetHex(uint8_t* dst, size_t size, const std::string& value) {
  const std::string want = std::to_string(size * 2) + " hex digits (" + std::to_string(size) + " bytes)";
  // The length is checked first, then every digit, so dst is written only when the whole value is
  // valid. Example: size 4 needs exactly 8 digits.
  if (value.size() != size * 2) return "it takes " + want + ", not " + std::to_string(value.size());
  for (char c : value)
    if (HexDigit(c) < 0) return "it takes " + want + "; '" + std::string(1, c) + "' is no hex digit";
  for (size_t i = 0; i < size; ++i) dst[i] = static_cast<uint8_t>(HexDigit(value[2 * i]) * 16 + HexDigit(value[2 * i + 1]));
  return {};
}

std::string FieldNames() {
  std::string names;
  for (const Scalar& s : kScalars) names += std::string(s.name) + ", ";
  for (const Table& t : kTables) names += std::string(t.name) + "[N], ";
  return names + "reserved";
}

// Sets one FIELD=VALUE; "" when done, else what is wrong.
std::string Apply(SaveData& r, const std::string& assignment) {
  // The split is at the first '=', so VALUE may itself contain '='.
  const size_t eq = assignment.find('=');
  if (eq == std::string::npos) return "FIELD=VALUE expected";
  const std::string field = assignment.substr(0, eq), value = assignment.substr(eq + 1);
  if (field == "reserved") return SetHex(r.reserved, sizeof r.reserved, value);
  long long v;
  for (const Scalar& s : kScalars) {
    if (field != s.name) continue;
    // The range follows the field's width: 0 to 65535 for uint16 fields, and the full int32 range
    // otherwise. Because v is already inside that range, the casts below keep its value.
    const long long lo = s.is16 ? 0 : INT32_MIN, hi = s.is16 ? 65535 : INT32_MAX;
    if (!ParseInteger(value, lo, hi, v))
      return field + " takes a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
    if (s.is16) {
      const uint16_t x = static_cast<uint16_t>(v);
      std::memcpy(r.bytes() + s.offset, &x, 2);
    } else {
      const int32_t x = static_cast<int32_t>(v);
      std::memcpy(r.bytes() + s.offset, &x, 4);
    }
    return {};
  }
  for (const Table& t : kTables) {
    const std::string prefix = std::string(t.name) + "[";
    // Both "name[..." and the bare table name are matched, so a bare "bestTime" gets the message
    // about entries rather than "no field".
    if (field.rfind(prefix, 0) != 0 && field != t.name) continue;
    long long n;
    const std::string entries = std::string(t.name) + "[N] takes N from 1 to " + std::to_string(kShippedStageCount) +
                                " or " + std::to_string(kHomeMadeStage);
    // Rejects a field that doesn't end in ']', has nothing between the brackets, gives a number
    // outside 1..kHomeMadeStage, or gives an entry the record doesn't hold. For example,
    // "bestSteps[]" fails the size check and "bestSteps[0]" fails the parse.
    if (field.back() != ']' || field.size() <= prefix.size() ||
        !ParseInteger(field.substr(prefix.size(), field.size() - prefix.size() - 1), 1, kHomeMadeStage, n) ||
        !HeldEntry(n))
      return entries;
    if (!ParseInteger(value, INT32_MIN, INT32_MAX, v))
      return field + " takes a whole number from " + std::to_string(INT32_MIN) + " to " + std::to_string(INT32_MAX);
    *Entry(r, t, static_cast<int>(n)) = static_cast<int32_t>(v);
    return {};
  }
  return "no field " + field + "; the fields are " + FieldNames();
}

int Set(const std::string& dir, const std::vector<std::string>& assignments) {
  // Every assignment is checked before the record is read (and a damaged one moved aside).
  SaveData scratch{};
  for (const std::string& a : assignments) {
    const std::string wrong = Apply(scratch, a);
    if (!wrong.empty()) throw UsageError("set: \"" + a + "\": " + wrong);
  }
  const std::string problem = UseGameFolder(dir);
  if (!problem.empty()) return CliError("record set: " + problem);
  // This silences the record code's debug lines for the rest of Set, through the load, move aside
  // and write.
  const QuietRecordCode quiet;
  const std::string packed = Shown(dir, PackedRecordPath());
  SaveData record;
  bool damaged = false;
  LoadSaveData(record, SaveDataLoad::StartUp, &damaged);
  if (damaged) {
    bool leftInPlace = false;
    std::string why;
    // If the damaged file could not be moved, nothing is written. An empty kept path produces no
    // notice.
    const std::string kept = KeepDamagedRecordAside(&leftInPlace, &why);
    if (leftInPlace)
      return CliError("record set: cannot write " + packed + ": it cannot be read and cannot be moved aside: " + why);
    if (!kept.empty())
      std::fprintf(stderr, "marv3tool: record set: %s could not be read; its bytes are kept in %s\n", packed.c_str(),
                   Shown(dir, kept).c_str());
  }
  // Apply's result is ignored here because its checks depend only on the text of each assignment,
  // and every assignment already passed them on scratch.
  for (const std::string& a : assignments) Apply(record, a);
  std::string why;
  if (!WriteSaveData(record, SaveDataWrite::Whole, &why))
    return CliError("record set: cannot write " + packed + ": " + why);
  return 0;
}

}  // namespace

// The subcommand is p[0] and DIR is p[1]. Dump takes just DIR; set takes DIR plus one or more
// assignments, which are applied in the order given.
int RunRecord(const Args& a) {
  return RunSubcommand(
      Options().Parse(a),
      {{"dump", 1, 1, "DIR", [](const auto& p) { return Dump(p[1]); }},
       {"set", 2, SIZE_MAX, "DIR FIELD=VALUE...",
        [](const auto& p) { return Set(p[1], std::vector<std::string>(p.begin() + 2, p.end())); }}});
}
