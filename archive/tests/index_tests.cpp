/*
 * Checks the archive index parser on whole, cut, damaged, padded and oversized input, and checks
 * Fnv1a32 and IsBareFileName. Record lays out one index record by hand and Cat joins records into
 * one index. Each IndexCase gives the names ParseArchiveIndex should return and the byte count it
 * should report as parsed.
 */
#include <gtest/gtest.h>

#include "archive/libarc.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The length byte counts itself, the name and the two numbers, so it is the name length plus 9.
// Start and end follow the name as big-endian 32-bit values, and a zero pad byte ends the record
// unless pad is false. Record("x", 0, 1) is 11 bytes and its length byte is 10.
Bytes Record(const std::string& name, uint32_t start, uint32_t end, bool pad = true) {
  Bytes r;
  r.push_back(static_cast<uint8_t>(name.size() + 9));
  for (char c : name) r.push_back(static_cast<uint8_t>(c));
  for (uint32_t v : {start, end})
    for (int s = 24; s >= 0; s -= 8) r.push_back(static_cast<uint8_t>(v >> s));
  if (pad) r.push_back(0);
  return r;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

struct IndexCase {
  const char* what;
  Bytes index;
  std::vector<std::string> names;
  size_t parsed;  // bytes of whole records; less than the index when it is cut or damaged
};

TEST(ArchiveIndex, ParsesRecordsUntilTheFirstBadOne) {
  const Bytes a = Record("a.map.Marv3data", 0, 10), b = Record("bb.png.Marv3data", 10, 30);
  Bytes shortLength = a;
  // A length of 9 leaves no room for a name, so the parser stops at this first record and returns
  // nothing, even though a good record follows it.
  shortLength[0] = 9;
  // The blanks case parses 29 bytes: a length byte, the 19-character name with its blanks, 8 bytes
  // of numbers and the pad. The name is listed trimmed.
  const IndexCase cases[] = {
      {"empty", {}, {}, 0},
      {"one byte", {20}, {}, 0},
      {"first length below 10", Cat({shortLength, b}), {}, 0},
      {"two records", Cat({a, b}), {"a.map.Marv3data", "bb.png.Marv3data"}, a.size() + b.size()},
      {"truncated second record", Cat({a, Bytes(b.begin(), b.begin() + 8)}), {"a.map.Marv3data"}, a.size()},
      {"missing pad byte on the last", Cat({a, Record("c.wav.Marv3data", 1, 2, false)}), {"a.map.Marv3data"},
       a.size()},
      {"blanks around the name", Record("  d.glb.Marv3data \t", 5, 6), {"d.glb.Marv3data"}, 29},
      {"duplicates are all listed", Cat({a, a}), {"a.map.Marv3data", "a.map.Marv3data"}, 2 * a.size()},
  };
  for (const IndexCase& c : cases) {
    std::vector<std::string> got;
    // parsed starts at 99, so each case shows the parser writes it, including 0 for an empty
    // index.
    size_t parsed = 99;
    for (const ArchiveIndexRecord& r : ParseArchiveIndex(c.index.data(), c.index.size(), &parsed))
      got.push_back(r.name);
    EXPECT_EQ(got, c.names) << c.what;
    EXPECT_EQ(parsed, c.parsed) << c.what;
  }
  // No more records are taken than an index may hold, however many its bytes hold.
  const Bytes x = Record("x", 0, 1);
  Bytes many;
  // kMaxIndexRecords + 1 copies of an 11-byte record, one more than the parser may take.
  for (size_t i = 0; i <= kMaxIndexRecords; ++i) many.insert(many.end(), x.begin(), x.end());
  size_t parsed = 0;
  EXPECT_EQ(ParseArchiveIndex(many.data(), many.size(), &parsed).size(), kMaxIndexRecords);
  EXPECT_EQ(parsed, kMaxIndexRecords * 11);
  // With the out parameter left off, record b alone still yields its numbers, read back
  // big-endian.
  auto recs = ParseArchiveIndex(b.data(), b.size());
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0].entry.start, 10u);
  EXPECT_EQ(recs[0].entry.end, 30u);
}

TEST(ArchiveIndex, Fnv1aAndNameChecks) {
  // 2166136261 is the FNV-1a 32-bit offset basis, so it is the hash of an empty input.
  EXPECT_EQ(Fnv1a32("", 0), 2166136261u);
  EXPECT_EQ(Fnv1a32("a", 1), 0xe40c292cu);
  for (const char* bad : {"", ".", "..", "../x", "a/b", "/etc/passwd", "a\\b"}) EXPECT_FALSE(IsBareFileName(bad)) << bad;
  // Leading dots are accepted as long as the whole name is not "." or "..".
  for (const char* good : {"stage001.map", "..hidden", "__star.png"}) EXPECT_TRUE(IsBareFileName(good)) << good;
}

}  // namespace
