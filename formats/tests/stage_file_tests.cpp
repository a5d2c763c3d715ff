/*
 * Tests the reading of binary stage files and the stage text format in both directions. In the
 * binary layout each layer is a 60 by 60 grid stored row by row, so a cell sits at layer base +
 * row * 60 + column. The start column sits at 14400, the start row at 14401, the block layers from
 * 14402 and the world at the last byte, 25202. The text tests parse every layer and code, write an
 * image and parse it back, and check the line-numbered error of each kind of bad input.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "formats/stage_file.h"
#include "formats/stage_text.h"
#include "tests/support/temp_folder.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(StageFile, ValidationOfReadFiles) {
  TempExeFolder dir;
  struct Case {
    const char* what;
    size_t size;
    size_t patchAt;
    uint8_t value;
    StageStatus expected;
    // For the baggage layer at 7200, byte 7207 is row 0, column 7, which is the start cell when
    // the start column byte holds 7 and the start row byte holds 0.
    size_t baggageAt = 0;  // a baggage code at this byte too, when not 0
  } cases[] = {
      {"all zero: a stage without floor", 25203, 0, 0, StageStatus::Complete},
      {"world 7", 25203, 25202, 7, StageStatus::Complete},
      {"world 8", 25203, 25202, 8, StageStatus::WorldOutOfRange},
      {"world 255 reads as -1", 25203, 25202, 255, StageStatus::WorldOutOfRange},
      {"start column 60", 25203, 14400, 60, StageStatus::StartOutsideGrid},
      {"start row 255 (no start)", 25203, 14401, 255, StageStatus::StartOutsideGrid},
      {"baggage on the start cell (0, 0)", 25203, 0, 0, StageStatus::StartOnBaggage, 7200},
      {"baggage on the start cell (0, 7)", 25203, 14400, 7, StageStatus::StartOnBaggage, 7207},
      {"baggage beside the start cell", 25203, 14400, 7, StageStatus::Complete, 7208},
      {"baggage on a start cell outside the grid", 25203, 14401, 255, StageStatus::StartOutsideGrid, 7200},
      {"world 8 and baggage on the start cell", 25203, 25202, 8, StageStatus::WorldOutOfRange, 7200},
      {"one byte short", 25202, 0, 0, StageStatus::ShortFile},
      {"longer than a stage", 30000, 0, 0, StageStatus::Complete},
  };
  // The cases show the order of the checks: a short file, then the world range, then the start
  // grid bounds, then baggage on the start cell. A world of 8 with baggage on the start reports
  // the world, and a start row of 255 with baggage at 7200 reports the start.
  for (const Case& c : cases) {
    Bytes file(c.size, 0);
    file[c.patchAt] = c.value;
    if (c.baggageAt != 0) file[c.baggageAt] = BAGGAGE_PLAIN;
    WriteBytes(dir.path() + "s.map", file);
    StageImage image;
    // Filling the image with 0x55 shows which fields the reader leaves untouched.
    std::memset(&image, 0x55, sizeof image);
    size_t read = 0;
    EXPECT_EQ(ReadStageFile(dir.path() + "s.map", image, &read), c.expected) << c.what;
    // The count is capped at the stage size, so a 30000-byte file reports 25203 bytes read and is
    // still Complete.
    EXPECT_EQ(read, std::min<size_t>(c.size, kStageFileSize)) << c.what;
    // The world is the last byte, so a file one byte short never reaches it and it keeps the 0x55
    // fill.
    if (c.size < kStageFileSize) {
      EXPECT_EQ(image.world, 0x55) << "bytes past a short file keep their values";
    }
  }
  StageImage image;
  // Leaving out the count pointer is allowed, and a missing file gives CannotOpen.
  EXPECT_EQ(ReadStageFile(dir.path() + "missing.map", image), StageStatus::CannotOpen);
}

TEST(StageFile, ByteOrderAndSignedRead) {
  Bytes file(kStageFileSize, 0);
  file[1] = 2;            // row 0, column 1 of the floor
  file[3600 + 61] = 1;    // wall row 1, column 1
  file[14400] = 4;        // start column
  file[14401] = 9;        // start row
  file[14402 + 59] = 1;   // block layer 1, row 0, column 59
  file[25202] = 3;
  StageImage image;
  // This checks the byte-level reader without going through a file.
  ASSERT_EQ(ReadStageBytes(file.data(), file.size(), image), StageStatus::Complete);
  EXPECT_EQ(image.floor[0][1], FLOOR_GOAL);
  EXPECT_EQ(image.wall[1][1], WALL_SOLID);
  EXPECT_EQ(image.startColumn, 4);
  EXPECT_EQ(image.startRow, 9);
  EXPECT_EQ(image.block1[0][59], 1);
  EXPECT_EQ(image.world, WORLD_ABANDONED_HOUSES);
  // Bytes are read as signed, so 255 becomes -1, which is NO_START.
  file[14400] = file[14401] = 255;
  ReadStageBytes(file.data(), file.size(), image);
  EXPECT_EQ(image.startColumn, NO_START);
  EXPECT_EQ(image.startRow, NO_START);
}

TEST(StageText, ParsesEveryLayerAndCode) {
  const std::string text =
      "# every floor code in row 0\n"
      "world 5\n"
      "start 2 3   # row, column\n"
      "floor\n"
      "|.-GSI^<v>CurdlHFXWR\n"
      "wall\n"
      "|.#MP\n"
      "baggage\n"
      "| B^<v>\n"
      "ground\n"
      "|\n"
      "|#\n"
      "block3\n"
      "|" + std::string(59, '.') + "#\n";
  StageImage image;
  std::string error;
  ASSERT_TRUE(ParseStageText(text, image, &error)) << error;
  // The floor row's 19 characters map to codes 0 to 18 in order. For example G at column 2 is
  // FLOOR_GOAL.
  for (int code = 0; code <= 18; ++code) EXPECT_EQ(image.floor[0][code], code);
  EXPECT_EQ(image.wall[0][3], WALL_PASSABLE);
  EXPECT_EQ(image.baggage[0][1], BAGGAGE_PLAIN);
  EXPECT_EQ(image.baggage[0][5], BAGGAGE_ARROW_RIGHT);
  EXPECT_EQ(image.ground[1][0], 1);
  EXPECT_EQ(image.block3[0][59], 1);
  // The text gives the start as row then column, while the binary file stores the column byte
  // first.
  EXPECT_EQ(image.startRow, 2);
  EXPECT_EQ(image.startColumn, 3);
  EXPECT_EQ(image.world, 5);
  ASSERT_TRUE(ParseStageText("world 0\nstart none\n", image, &error));
  EXPECT_EQ(image.startRow, NO_START);
}

TEST(StageText, WritesWhatItReadsBack) {
  // Value-initialising the image zeroes every byte, padding included, so the later memcmp compares
  // only what the writer and the parser produce.
  StageImage image{};
  image.world = WORLD_DARK_ZONE;
  image.startRow = 3;
  image.startColumn = 4;
  const char* floors = ".-GSI^<v>CurdlHFXWR";
  for (int c = 0; floors[c] != '\0'; ++c) image.floor[2][c] = static_cast<int8_t>(c);
  image.wall[1][59] = WALL_PASSABLE;
  image.baggage[59][0] = BAGGAGE_ARROW_RIGHT;
  image.block3[7][7] = BLOCK_SOLID;
  std::string text;
  ASSERT_TRUE(WriteStageText(image, text));
  EXPECT_EQ(text.find("ground"), std::string::npos);  // an empty layer is left out
  StageImage back{};
  std::string error;
  ASSERT_TRUE(ParseStageText(text, back, &error)) << error;
  EXPECT_EQ(std::memcmp(&back, &image, sizeof image), 0);
  image.startRow = image.startColumn = NO_START;
  // With this pit code in the ground layer the writer returns false.
  image.ground[0][0] = GROUND_PIT;  // a code of play only has no character
  EXPECT_FALSE(WriteStageText(image, text));
}

TEST(StageText, ReportsTheLineOfBadInput) {
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {"world 0\nstart 0 0\nfloor\n|-Q\n", "line 4: 'Q' is not a floor cell"},
      {"world 0\nstart 0 0\nwall\n|" + std::string(61, '#') + "\n", "line 4: more than 60 columns"},
      {"world 9\nstart 0 0\n", "line 1: world takes a number 0 to 7"},
      {"world 0\nstart 60 0\n", "line 2: start takes a row and a column 0 to 59, or none"},
      {"world 0\n", "line 1: no start line"},
      {"start 1 1\n", "line 1: no world line"},
      {"", "the text is empty: a stage needs a world line and a start line"},
      {"world 0\nstart 0 0\nworld 1\n", "line 3: a second world line (the stage has one world)"},
      {"world 0\nstart 0 0\nfloor\n|-\nstart 1 1\n", "line 5: a second start line (the stage has one start)"},
      {"world 0\nstart 0 0\n|-\n", "line 3: grid row before a layer name"},
      {"world 0\nstart 0 0\nfloor\nfloor\n", "line 4: layer floor given twice"},
      {"world 0\nstart 0 0\nfloors\n", "line 3: unknown line \"floors\""},
  };
  for (const Case& c : cases) {
    StageImage image;
    std::string error;
    // Each error names the 1-based line where the problem was found. Empty text is the one case
    // reported without a line.
    EXPECT_FALSE(ParseStageText(c.text, image, &error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
