// The manuals beside the programs, under the names the start screen opens, checked with poppler.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "archive/file_io.h"
#include "content/manuals/manual_text.h"
#include "tests/support/run_program.h"

namespace {

struct Manual {
  const char* file;
  std::vector<const char*> texts;  // languages in page order
};
// One file per start-screen language; Spanish opens the French file, which holds both.
const Manual kManuals[] = {
    {"manual_日本語版.pdf", {"ja"}},         {"manual_english.pdf", {"en"}},      {"manual_中文版.pdf", {"zh"}},
    {"manual_한국어판.pdf", {"ko"}},         {"manual_française.pdf", {"fr", "es"}}, {"manual_Italiano.pdf", {"it"}},
    {"manual_Português.pdf", {"pt"}},       {"manual_لغة عربية.pdf", {"ar"}},     {"manual_یورڈو.pdf", {"ur"}},
    {"manual_မြန်မာဘာသာ.pdf", {"my"}},     {"manual_ខ្មែរ.pdf", {"km"}},
};

ManualText Load(const std::string& lang) {
  std::vector<uint8_t> bytes;
  ManualText t;
  std::string error;
  EXPECT_TRUE(ReadWholeFile(std::string(MARV3_MANUAL_TEXTS) + lang + ".txt", bytes)) << lang;
  EXPECT_TRUE(ParseManualText(std::string(bytes.begin(), bytes.end()), lang, t, error)) << error;
  return t;
}

std::string Squash(std::string s) {
  s.erase(std::remove_if(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); }), s.end());
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

TEST(Manuals, EveryFileHasItsPagesAndEmbedsTheFontsOfItsScripts) {
  for (const Manual& m : kManuals) {
    SCOPED_TRACE(m.file);
    const std::string path = BuiltBinFolder() + m.file;
    ASSERT_TRUE(FileExists(path));
    const ProgramResult info = RunProgram("/usr/bin/pdfinfo", {path});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find("Pages:           " + std::to_string(kManualPagesPerPart * m.texts.size()) + "\n"),
              std::string::npos)
        << info.out;

    const ProgramResult fonts = RunProgram("/usr/bin/pdffonts", {path});
    ASSERT_EQ(fonts.exitCode, 0) << fonts.err;
    std::istringstream lines(fonts.out);
    std::string line, names;
    int count = 0;
    std::getline(lines, line);
    std::getline(lines, line);
    while (std::getline(lines, line)) {
      ++count;
      std::istringstream fields(line);
      std::string name, emb;
      fields >> name;
      names += Squash(name) + " ";
      EXPECT_NE(line.find(" yes "), std::string::npos) << "not embedded: " << line;
    }
    EXPECT_GT(count, 0);
    for (const char* lang : m.texts) {
      const std::string family = Squash(Load(lang).Get("font"));
      ASSERT_FALSE(family.empty());
      EXPECT_NE(names.find(family), std::string::npos) << names;
    }
  }
}

TEST(Manuals, SharedManualNamesBothPartsAndTheirFirstPages) {
  const ProgramResult text =
      RunProgram("/usr/bin/pdftotext", {"-f", "1", "-l", "1", BuiltBinFolder() + "manual_française.pdf", "-"});
  ASSERT_EQ(text.exitCode, 0) << text.err;
  EXPECT_NE(text.out.find("Français — page 1"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Español — página 4"), std::string::npos);
  const ProgramResult spanish =
      RunProgram("/usr/bin/pdftotext", {"-f", "4", "-l", "4", BuiltBinFolder() + "manual_française.pdf", "-"});
  EXPECT_NE(spanish.out.find(Load("es").Get("subtitle")), std::string::npos);
  EXPECT_NE(spanish.out.find(Load("es").Get("controls")), std::string::npos);
}

// A build writes the same manual every time: two runs of the writer on the same texts give the
// same bytes. The manual joins languages of many scripts, so that it holds many fonts: with two,
// a random order of the fonts in the file would come out the same every second run.
TEST(Manuals, TheWriterGivesTheSameBytesEveryRun) {
  std::vector<std::string> args = {"", MARV3_MANUAL_PICTURES};
  for (const char* lang : {"en", "ja", "zh", "ko", "ar", "ur", "my", "km"})
    args.push_back(std::string(MARV3_MANUAL_TEXTS) + lang + ".txt");
  std::vector<uint8_t> runs[2];
  for (int i = 0; i < 2; ++i) {
    const std::string out = testing::TempDir() + "manual_run" + std::to_string(i) + ".pdf";
    args[0] = out;
    const ProgramResult r = RunProgram(MARV3_MAKE_MANUALS, args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(ReadWholeFile(out, runs[i]));
    if (i == 0) {
      const ProgramResult fonts = RunProgram("/usr/bin/pdffonts", {out});
      ASSERT_EQ(fonts.exitCode, 0) << fonts.err;
      EXPECT_GE(std::count(fonts.out.begin(), fonts.out.end(), '\n'), 2 + 6) << fonts.out;  // two heading lines
    }
    std::remove(out.c_str());
  }
  EXPECT_FALSE(runs[0].empty());
  EXPECT_TRUE(runs[0] == runs[1]) << "the two runs differ";
}

}  // namespace
