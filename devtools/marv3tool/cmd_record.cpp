// marv3tool record dump|set
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "archive/exe_dir.h"
#include "archive/libarc.h"
#include "devtools/marv3tool/cli.h"
#include "formats/save_data.h"

namespace {

using Json = nlohmann::ordered_json;

struct Scalar {
  const char* name;
  size_t offset;
  bool is16;  // uint16, else int32
};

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

struct Table {
  const char* name;
  size_t offset;
};
const Table kTables[] = {
    {"bestTime", offsetof(SaveData, bestTime)},
    {"bestSteps", offsetof(SaveData, bestSteps)},
    {"stageWorld", offsetof(SaveData, stageWorld)},
};

int32_t* Entry(SaveData& r, const Table& t, int n) {
  return reinterpret_cast<int32_t*>(r.bytes() + t.offset) + n;
}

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

// `readOnly`: read as the game would, but leave every file of the folder as it is.
bool LoadFrom(const std::string& dir, SaveData& record, bool& found, bool readOnly) {
  struct stat st;
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  SetExeDirectoryOverride(AbsolutePath(dir));
  found = readOnly ? PeekSaveData(record) : LoadSaveData(record, SaveDataLoad::StartUp);
  return true;
}

int Dump(const std::string& dir) {
  SaveData record;
  bool found = false;
  if (!LoadFrom(dir, record, found, true)) return CliError("record dump: no folder " + dir);
  if (!found) return CliError("record dump: no record in " + dir);
  Json j;
  for (const Scalar& s : kScalars) j[s.name] = GetScalar(record, s);
  for (const Table& t : kTables) {
    Json a = Json::array();
    for (int n = 1; n <= 110; ++n) a.push_back(*Entry(record, t, n));
    a.push_back(*Entry(record, t, kHomeMadeStage));
    j[t.name] = a;
  }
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

bool SetHex(uint8_t* dst, size_t size, const std::string& value) {
  if (value.size() != size * 2) return false;
  for (char c : value)
    if (HexDigit(c) < 0) return false;
  for (size_t i = 0; i < size; ++i) dst[i] = static_cast<uint8_t>(HexDigit(value[2 * i]) * 16 + HexDigit(value[2 * i + 1]));
  return true;
}

bool Apply(SaveData& r, const std::string& assignment) {
  size_t eq = assignment.find('=');
  if (eq == std::string::npos) return false;
  std::string field = assignment.substr(0, eq), value = assignment.substr(eq + 1);
  if (field == "reserved") return SetHex(r.reserved, sizeof r.reserved, value);
  long long v;
  for (const Scalar& s : kScalars) {
    if (field != s.name) continue;
    if (s.is16) {
      if (!ParseInteger(value, 0, 65535, v)) return false;
      uint16_t x = static_cast<uint16_t>(v);
      std::memcpy(r.bytes() + s.offset, &x, 2);
    } else {
      if (!ParseInteger(value, INT32_MIN, INT32_MAX, v)) return false;
      int32_t x = static_cast<int32_t>(v);
      std::memcpy(r.bytes() + s.offset, &x, 4);
    }
    return true;
  }
  for (const Table& t : kTables) {
    std::string prefix = std::string(t.name) + "[";
    if (field.rfind(prefix, 0) != 0 || field.back() != ']') continue;
    long long n;
    if (!ParseInteger(field.substr(prefix.size(), field.size() - prefix.size() - 1), 1, kRecordEntries - 1, n)) return false;
    if (!ParseInteger(value, INT32_MIN, INT32_MAX, v)) return false;
    *Entry(r, t, static_cast<int>(n)) = static_cast<int32_t>(v);
    return true;
  }
  return false;
}

int Set(const Args& a) {
  SaveData record;
  bool found = false;
  if (!LoadFrom(a[1], record, found, false)) return CliError("record set: no folder " + a[1]);
  for (size_t i = 2; i < a.size(); ++i)
    if (!Apply(record, a[i])) return CliError("record set: bad assignment \"" + a[i] + "\"");
  if (!WriteSaveData(record)) return CliError("record set: cannot write the record in " + a[1]);
  return 0;
}

}  // namespace

int RunRecord(const Args& a) {
  if (a.size() == 2 && a[0] == "dump") return Dump(a[1]);
  if (a.size() >= 3 && a[0] == "set") return Set(a);
  return CliError("usage: record dump DIR | record set DIR FIELD=VALUE...");
}
