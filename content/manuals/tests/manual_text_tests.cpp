// The manual's text format, and the shipped texts: every language complete.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

#include "archive/file_io.h"
#include "content/manuals/manual_text.h"

namespace {

// The parser accepts a blank line, a comment line, CRLF endings and the bytes before the first
// comment. Surrounding spaces and a trailing carriage return never reach the stored values.
TEST(ManualText, ParsesKeysCommentsAndEntries) {
  ManualText t;
  std::string error;
  ASSERT_TRUE(ParseManualText("\xEF\xBB\xBF# comment\n\nfont = Noto Sans\r\nmouse.left =  Hold it | Walk on = go \n", "x.txt",
                              t, error))
      << error;
  EXPECT_EQ(t.Get("font"), "Noto Sans");
  EXPECT_EQ(t.Get("missing"), "");
  // SplitEntry splits a value at '|' into label and text. The text keeps its '=' because the key
  // already ended at the first one.
  const ManualEntry e = SplitEntry(t.Get("mouse.left"));
  EXPECT_EQ(e.label, "Hold it");
  EXPECT_EQ(e.text, "Walk on = go");  // only the first '=' separates
  // Without a bar the whole value becomes the text, and the label is empty.
  EXPECT_EQ(SplitEntry("no bar").label, "");
  EXPECT_EQ(SplitEntry("no bar").text, "no bar");
}

TEST(ManualText, RejectsBadLinesWithTheirPlace) {
  // Errors read file:line: message. Lines are counted from 1 and include comment and blank lines,
  // and a repeated key is reported where it occurs the second time.
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"a = 1\nno equals sign\n", "t.txt:2: expected \"key = text\""},
      {"a = 1\n = 2\n", "t.txt:2: empty key or text"},
      {"a =   \n", "t.txt:1: empty key or text"},
      {"a = 1\n# x\na = 2\n", "t.txt:3: \"a\" given twice"},
  };
  for (const auto& c : cases) {
    ManualText t;
    std::string error;
    EXPECT_FALSE(ParseManualText(c.text, "t.txt", t, error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
}

TEST(ManualText, ReportsMissingEntriesAndUnknownKeys) {
  ManualText t;
  std::string error;
  ASSERT_TRUE(ParseManualText("font = F\ncell.ice = Ice without its bar\ncell.icy = typo\nlinespacing = 120\n", "t", t, error));
  // cell.ice has no label bar, so it still counts as missing. cell.icy is the only key reported as
  // unknown.
  const auto missing = MissingKeys(t);
  EXPECT_EQ(missing.size(), ManualKeys().size() - 1);  // all but "font"
  EXPECT_NE(std::find(missing.begin(), missing.end(), "cell.ice"), missing.end());
  EXPECT_EQ(UnknownKeys(t), std::vector<std::string>{"cell.icy"});
}

TEST(ManualText, EveryShippedLanguageIsCompleteAndWellFormed) {
  // File names are appended to the folder directly, so the folder must end in a path separator.
  const std::string folder = MARV3_MANUAL_TEXTS;
  DIR* dir = opendir(folder.c_str());
  ASSERT_NE(dir, nullptr) << folder;
  std::vector<std::string> names;
  while (dirent* d = readdir(dir))
    if (std::string(d->d_name).ends_with(".txt")) names.push_back(d->d_name);
  closedir(dir);
  // readdir returns names in no fixed order, so they are sorted before being compared with the
  // exact list of languages.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"ar.txt", "en.txt", "es.txt", "fr.txt", "it.txt", "ja.txt", "km.txt",
                                             "ko.txt", "my.txt", "pt.txt", "ur.txt", "zh.txt"}));
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadWholeFile(folder + name, bytes));
    ManualText t;
    std::string error;
    ASSERT_TRUE(ParseManualText(std::string(bytes.begin(), bytes.end()), name, t, error)) << error;
    EXPECT_EQ(MissingKeys(t), std::vector<std::string>{});
    EXPECT_EQ(UnknownKeys(t), std::vector<std::string>{});
    // ar.txt and ur.txt must declare right-to-left; every other text must declare left-to-right.
    const bool rtl = name == "ar.txt" || name == "ur.txt";
    EXPECT_EQ(t.Get("direction"), rtl ? "rtl" : "ltr");
  }
}

}  // namespace
