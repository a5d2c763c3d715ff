/*
 * Tests the settings tool's model without any window: the lists built from the screen width and
 * the card maximum, locale preselection, the text tables, the stage rows, and the round trip from
 * a record through Open into the controls and back out through Collected. Load and Save run
 * against a temporary folder, covering a missing record, one the game wrote, a folder that cannot
 * be written and a record that cannot be read. The cases that take write permission away from the
 * folder run their checks inside FinishesWithin and report only through their _exit status, then
 * give the folder back its 0755 mode.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <iterator>

#include "formats/record_messages.h"
#include "tests/support/hostile_files.h"
#include "tests/support/temp_folder.h"
#include "tools/settings/tests/stored_record.h"
#include "tools/settings/settings_model.h"
#include "tools/settings/tuner_texts.h"

namespace {

TunerEnvironment Env(int screenWidth = 1920, uint32_t aniso = 16, std::string locale = "de_DE") {
  TunerEnvironment e;
  e.screenWidth = screenWidth;
  // The height follows 16:9 with integer division: 1920 gives 1080, 1366 gives 768.
  e.screenHeight = screenWidth * 9 / 16;
  e.maxAnisotropy = aniso;
  e.localeName = std::move(locale);
  return e;
}

// The stored record with Korean chosen, so a chosen language is told from the locale's.
SaveData Stored() {
  SaveData r = StoredRecord();
  r.language = LANGUAGE_KOREAN;
  return r;
}

TEST(TunerLists, ResolutionsFromTheScreenWidth) {
  auto wide = ResolutionEntries(1920);
  // Widths run from 1600 to 1920 in steps of 16, so (1920 - 1600) / 16 + 1 = 21 entries; the
  // second is 1616 x 1616 * 9 / 16 = 909.
  ASSERT_EQ(wide.size(), 21u);
  EXPECT_EQ(wide[1].width, 1616);
  EXPECT_EQ(wide[1].height, 909);
  EXPECT_EQ(wide.back().width, 1920);
  EXPECT_EQ(wide.back().height, 1080);
  EXPECT_EQ(ResolutionText(wide[0]), "1600 x  900");
  // A screen exactly 1600 wide has one entry; one pixel narrower has none, so callers must handle
  // an empty list.
  EXPECT_EQ(ResolutionEntries(1600).size(), 1u);
  EXPECT_TRUE(ResolutionEntries(1599).empty());
  EXPECT_EQ(ResolutionEntries(3840).back().height, 2160);
}

TEST(TunerLists, AnisotropyFromTheCardMaximum) {
  struct Case {
    uint32_t reported;
    std::vector<int> factors;
  } cases[] = {
      {0, {0}}, {1, {0}}, {2, {0, 2}}, {4, {0, 2, 4}}, {8, {0, 2, 4, 8, 16}}, {16, {0, 2, 4, 8, 16}}, {64, {0, 2, 4, 8, 16}},
  };
  // Every reported maximum goes through the normalization first: 8 and 64 both count as 16, so
  // neither x32 nor x64 is ever offered, while 0 and 1 leave only "None".
  for (const Case& c : cases)
    EXPECT_EQ(AnisotropyEntries(NormalizeMaxAnisotropy(c.reported)), c.factors) << c.reported;
  EXPECT_EQ(AnisotropyText(0, 1), "None");
  EXPECT_EQ(AnisotropyText(2, 1), " x 2times");
  // Language 0's text; language 99 at the next line is outside the table and gets the English one.
  EXPECT_EQ(AnisotropyText(16, 0), " x16倍");
  EXPECT_EQ(AnisotropyText(8, 99), " x 8times");  // unknown language: English
}

TEST(TunerLists, LocalePreselection) {
  struct Case {
    const char* locale;
    int language;
  } cases[] = {{"ja_JP", 0}, {"en_GB", 1}, {"zh_CN", 2}, {"ko_KR", 3}, {"fr_FR", 4}, {"it_IT", 5},
               {"es_ES", 6}, {"pt_BR", 7}, {"ar_EG", 8}, {"ur_PK", 9}, {"my_MM", 10}, {"km_KH", 11},
               {"de_DE", 1}, {"C", 1},     {"", 1},      {"m", 1}};
  // Only the leading language code decides: "de_DE", "C", the empty name and the lone "m" (not
  // "my") all fall back to English, 1.
  for (const Case& c : cases) EXPECT_EQ(PreselectLanguage(c.locale), c.language) << c.locale;
}

// The copy at the next test treats TunerTexts as a plain array of pointers, so its size must be
// exactly 31 of them.
static_assert(sizeof(TunerTexts) == 31 * sizeof(const char*), "31 texts per language");

TEST(TunerLists, TextsOfEveryLanguage) {
  for (int lang = 0; lang < kLanguageCount; ++lang) {
    const TunerTexts& t = TunerTextsFor(lang);
    const char* all[sizeof(TunerTexts) / sizeof(const char*)];  // the struct holds text pointers only
    // Copying the pointers into an array lets every field of every language be checked by index
    // without naming each one.
    std::memcpy(all, &t, sizeof t);
    for (size_t i = 0; i < std::size(all); ++i) {
      ASSERT_NE(all[i], nullptr) << lang << " " << i;
      EXPECT_STRNE(all[i], "") << lang << " " << i;
    }
    std::string format = t.filterFormat;
    // The filter format must hold "%2d" exactly once and no other '%' after it, so the factor is
    // its single conversion.
    EXPECT_EQ(format.find("%2d"), format.rfind("%2d")) << lang;
    EXPECT_NE(format.find("%2d"), std::string::npos) << lang;
    EXPECT_EQ(format.find('%', format.find("%2d") + 1), std::string::npos) << lang;
  }
  // Language numbers outside the table, -1 and 12, fall back to the English texts.
  EXPECT_STREQ(TunerTextsFor(-1).save, "Save");
  EXPECT_STREQ(TunerTextsFor(12).notSaved, "Not saved");
  // Japanese gets the "m3score" page; every other language, French here, gets "m3scoree".
  EXPECT_EQ(ScoreAddress(0, "score.invalid"), "https://score.invalid/m3score");
  EXPECT_EQ(ScoreAddress(4, "score.invalid"), "https://score.invalid/m3scoree");
}

TEST(TunerStageInfo, RowsAndTimes) {
  SaveData r{};
  // An empty record has progress 0, which still gives one row: stages 1 .. progress + 1.
  EXPECT_EQ(StageRows(r).size(), 1u);
  r.progress = 110;
  r.bestSteps[3] = 42;
  // 3723004 ms = 3600000 + 120000 + 3000 + 4, which shows as "1:02:03.004" at the stage 3 row.
  r.bestTime[3] = 3723004;
  r.bestTime[4] = NO_RECORD_TIME;
  auto rows = StageRows(r);
  ASSERT_EQ(rows.size(), 111u);
  EXPECT_EQ(rows[0].stage, "001");
  EXPECT_EQ(rows[0].time, "0:00:00.000");
  // Stage n reads index n of the record arrays, so rows[2] (stage "003") shows bestSteps[3];
  // rows[0] reads the zeroed index 1.
  EXPECT_EQ(rows[2].steps, "42");
  EXPECT_EQ(rows[2].time, "1:02:03.004");
  // The stage 4 row holds NO_RECORD_TIME, which shows as the largest time the format gives.
  EXPECT_EQ(rows[3].time, "99:59:59.999");
  EXPECT_EQ(rows.back().stage, "111");
  // Progress 298 gives 299 rows; 299, larger values and INT_MAX are all cut to 299.
  for (int32_t progress : {298, 299, 5000, INT_MAX}) {
    r.progress = progress;
    EXPECT_EQ(StageRows(r).size(), 299u) << progress;
  }
  // A negative progress gives no rows at all, down to INT_MIN.
  r.progress = -1;
  EXPECT_TRUE(StageRows(r).empty());
  r.progress = INT_MIN;
  EXPECT_TRUE(StageRows(r).empty());
}

TEST(TunerModelTest, RecordToControlsAndBack) {
  TunerModel m(Env());
  const SaveData stored = Stored();
  m.Open(stored);
  const TunerControls& c = m.controls();
  // With a 1920 screen, 1920 x 1080 is entry (1920 - 1600) / 16 = 20.
  EXPECT_EQ(c.resolution, 20);  // 1920 x 1080
  EXPECT_EQ(c.bgmVolume, 2);
  EXPECT_EQ(c.seVolume, 7);
  EXPECT_EQ(c.effects, 1);
  EXPECT_EQ(c.anisotropy, 3);
  EXPECT_EQ(c.stars, 5);
  // Stored() has languageChosen set and Korean stored, while the de_DE locale would give English,
  // so 3 shows the stored choice was kept.
  EXPECT_EQ(c.language, 3);  // chosen: the locale is not asked
  EXPECT_TRUE(c.motion);
  EXPECT_FALSE(c.hiResBgm);
  EXPECT_FALSE(c.underwaterSway);
  EXPECT_TRUE(c.hdr);
  // SameRecord compares every byte of the struct, so this also proves Collected leaves all
  // non-setting bytes as read.
  EXPECT_TRUE(SameRecord(m.Collected(), stored));  // unchanged controls give the same record

  // Each control reaches its own field and nothing else.
  struct Edit {
    const char* name;
    void (*change)(TunerModel&);
    void (*expect)(SaveData&);
  } edits[] = {
      {"resolution", [](TunerModel& t) { t.controls().resolution = 0; },
       [](SaveData& r) { r.screenWidth = 1600, r.screenHeight = 900; }},
      {"bgm", [](TunerModel& t) { t.controls().bgmVolume = 9; }, [](SaveData& r) { r.bgmVolumeIndex = 9; }},
      {"se", [](TunerModel& t) { t.controls().seVolume = 0; }, [](SaveData& r) { r.seVolumeIndex = 0; }},
      {"effects", [](TunerModel& t) { t.controls().effects = 0; }, [](SaveData& r) { r.effects = 0; }},
      {"aniso", [](TunerModel& t) { t.controls().anisotropy = 4; }, [](SaveData& r) { r.anisotropyIndex = 4; }},
      {"stars", [](TunerModel& t) { t.controls().stars = 6; }, [](SaveData& r) { r.starAmountIndex = 6; }},
      {"motion", [](TunerModel& t) { t.controls().motion = false; }, [](SaveData& r) { r.motion = 0; }},
      {"hires", [](TunerModel& t) { t.controls().hiResBgm = true; }, [](SaveData& r) { r.hiResBgm = 1; }},
      {"sway", [](TunerModel& t) { t.controls().underwaterSway = true; }, [](SaveData& r) { r.underwaterSway = 1; }},
      {"hdr", [](TunerModel& t) { t.controls().hdr = false; }, [](SaveData& r) { r.hdr = 0; }},
      {"language", [](TunerModel& t) { t.ChangeLanguage(LANGUAGE_KHMER); }, [](SaveData& r) { r.language = LANGUAGE_KHMER; }},
  };
  // Each edit starts from a fresh model opened on the same record, so exactly one field may differ
  // from `stored`.
  for (const Edit& e : edits) {
    TunerModel t(Env());
    t.Open(stored);
    e.change(t);
    SaveData want = stored;
    e.expect(want);
    EXPECT_TRUE(SameRecord(t.Collected(), want)) << e.name;
  }
}

TEST(TunerModelTest, OutOfRangeValuesAreKeptOrBroughtIntoRange) {
  SaveData stored = Stored();
  stored.bgmVolumeIndex = 12;
  stored.seVolumeIndex = -3;
  stored.starAmountIndex = 7;
  // A card maximum of 4 gives the factors {0, 2, 4}, so index 4 has no list entry.
  stored.anisotropyIndex = 4;  // x16 on a card that stops at x4
  stored.effects = -2;
  stored.motion = 7;
  stored.hiResBgm = 3;
  stored.underwaterSway = 5;
  TunerModel m(Env(1920, 4));
  m.Open(stored);
  const TunerControls& c = m.controls();
  // Every stored index outside its list, and the negative effects value, opens as -1 (no
  // selection).
  EXPECT_EQ(c.bgmVolume, -1);
  EXPECT_EQ(c.seVolume, -1);
  EXPECT_EQ(c.stars, -1);
  EXPECT_EQ(c.anisotropy, -1);
  EXPECT_EQ(c.effects, -1);
  // A list left at -1 writes nothing, so the out-of-range numbers come back unchanged.
  SaveData saved = m.Collected();  // no list writes -1: the stored values stay
  EXPECT_EQ(saved.bgmVolumeIndex, 12);
  EXPECT_EQ(saved.seVolumeIndex, -3);
  EXPECT_EQ(saved.starAmountIndex, 7);
  EXPECT_EQ(saved.anisotropyIndex, 4);
  EXPECT_EQ(saved.effects, -2);
  // The check boxes are different: any non-zero value opens checked and is written back as 1.
  EXPECT_EQ(saved.motion, 1);
  EXPECT_EQ(saved.hiResBgm, 1);
  EXPECT_EQ(saved.underwaterSway, 1);

  // Effects above 1 open as on (1), while the negative -2 above opened as no selection.
  stored.effects = 9;  // above 1: on
  m.Open(stored);
  EXPECT_EQ(m.controls().effects, 1);
}

TEST(TunerModelTest, StoredSizeAgainstTheScreen) {
  SaveData stored = Stored();
  // 1700 is not 1600 plus a multiple of 16, so the stored size matches no entry.
  stored.screenWidth = 1700;
  stored.screenHeight = 956;
  TunerModel m(Env(1920));
  m.Open(stored);
  // On a 1920 screen an unmatched size selects entry 0, and the model's record copy is rewritten
  // to 1600 x 900 at Open.
  EXPECT_EQ(m.controls().resolution, 0);
  EXPECT_EQ(m.record().screenWidth, 1600);
  EXPECT_EQ(m.record().screenHeight, 900);

  // A 1366 screen gives an empty size list, so nothing is selected and both SelectedSize and
  // Collected keep the stored 1700 x 956.
  TunerModel narrow(Env(1366));  // no entry at all: the stored size stays
  narrow.Open(stored);
  EXPECT_EQ(narrow.controls().resolution, -1);
  EXPECT_EQ(narrow.SelectedSize().width, 1700);
  EXPECT_EQ(narrow.Collected().screenHeight, 956);
}

TEST(TunerModelTest, FirstStartPicksTheLocaleLanguageAndSavesItAsChosen) {
  // The new temporary folder holds no record, so Load returns false and the tool defaults are
  // shown.
  TempExeFolder dir;
  TunerModel m(Env(1920, 16, "fr_FR"));
  EXPECT_FALSE(m.Load());
  // With no record the language comes from the fr_FR locale, which is 4.
  EXPECT_EQ(m.language(), 4);
  const SaveData& r = m.record();
  EXPECT_EQ(r.screenWidth, 1600);
  EXPECT_EQ(r.effects, 0);  // the tool's default, unlike the game's
  EXPECT_EQ(r.anisotropyIndex, 1);
  EXPECT_EQ(r.motion, 1);
  EXPECT_EQ(r.underwaterSway, 1);
  EXPECT_EQ(r.progress, 0);
  // Saving writes the locale's language with languageChosen set to 1, so later opens keep it
  // instead of asking the locale again.
  ASSERT_TRUE(m.Save());

  SaveData back;
  ASSERT_TRUE(LoadSaveData(back, SaveDataLoad::StartUp));
  EXPECT_EQ(back.language, 4);
  EXPECT_EQ(back.languageChosen, 1);
  EXPECT_TRUE(SameRecord(back, m.record()));

  // A record whose language was never chosen (or is out of range) asks the locale again.
  for (auto [chosen, language] : {std::pair<int, int>{0, 3}, {1, kLanguageCount}}) {
    SaveData s = Stored();
    s.languageChosen = static_cast<uint16_t>(chosen);
    s.language = static_cast<uint16_t>(language);
    TunerModel burmese(Env(1920, 16, "my_MM"));
    burmese.Open(s);
    EXPECT_EQ(burmese.language(), 10);
    EXPECT_EQ(burmese.record().languageChosen, 1);
  }
}

TEST(TunerModelTest, ReadsTheRecordTheGameWrote) {
  TempExeFolder dir;
  const SaveData stored = Stored();
  // The record is written with the game's own writer, so Load is tested on the game's format.
  ASSERT_TRUE(WriteSaveData(stored));
  TunerModel m(Env());
  EXPECT_TRUE(m.Load());
  EXPECT_TRUE(SameRecord(m.record(), stored));
  // Only the stars list changes; after the save every other byte read back must equal the stored
  // record.
  m.controls().stars = 0;
  ASSERT_TRUE(m.Save());
  SaveData back;
  ASSERT_TRUE(LoadSaveData(back, SaveDataLoad::StartUp));
  SaveData want = stored;
  want.starAmountIndex = 0;
  EXPECT_TRUE(SameRecord(back, want));
}

// Where the folder may be read but not written the tool shows the stored record, and a save
// fails with the system's reason; a record that cannot be read is shown as the defaults and kept
// aside.
TEST(TunerModelTest, AReadOnlyFolderShowsTheRecordAndADamagedOneIsKeptAside) {
  {
    TempExeFolder dir;
    const SaveData stored = Stored();
    ASSERT_TRUE(WriteSaveData(stored));
    // Mode 0555 leaves the folder readable but not writable, so Load can read the record while
    // Save cannot replace it.
    ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
    const bool shown = FinishesWithin(20000, [&] {
      // Exit code 2 tells a failure to drop the capabilities apart from a failed check, which
      // exits with 1.
      if (!DropFileAccessCapabilities()) _exit(2);
      TunerModel m(Env());
      const bool read = m.Load();
      std::string why;
      // The child exits 0 only if the record was read and shown unchanged and the save failed with
      // the EACCES text in `why`.
      _exit(read && SameRecord(m.record(), stored) && !m.Save(&why) && why == std::strerror(EACCES) ? 0 : 1);
    });
    // The write bit is given back whatever the child reported, before the folder object goes out
    // of scope.
    chmod(dir.path().c_str(), 0755);
    EXPECT_TRUE(shown);
  }
  TempExeFolder dir;
  // 5000 bytes that do not form a readable record, stored under the packed record's name.
  const std::vector<uint8_t> damaged = Pattern(5000, 12);
  WriteBytes(dir.path() + "savedata.Marv3data", damaged);
  TunerModel m(Env());
  EXPECT_FALSE(m.Load());
  // The unreadable record is not shown; the model holds the tool defaults, with progress 0.
  EXPECT_EQ(m.record().progress, 0);
  // The save succeeds because the damaged file was already moved aside at Load, and exactly one
  // kept copy with the old bytes must remain.
  ASSERT_TRUE(m.Save());
  std::vector<std::string> kept;
  for (const std::string& n : FolderEntries(dir.path()))
    if (n.rfind("savedata.Marv3data.damaged-", 0) == 0) kept.push_back(n);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(ReadBytes(dir.path() + kept[0]), damaged);
}

// A record that cannot be read is kept aside as the tool opens, as the game does, and the window
// the tool shows first names the kept copy in the language the tool starts with.
TEST(TunerModelTest, ADamagedRecordIsKeptAsideAtOnceAndNamed) {
  const struct {
    const char* locale;
    int language;
  } cases[] = {{"fr_FR", 4}, {"de_DE", 1}, {"ja_JP", 0}};
  for (const auto& c : cases) {
    TempExeFolder dir;
    const std::vector<uint8_t> damaged = Pattern(5000, 12);
    WriteBytes(dir.path() + "savedata.Marv3data", damaged);
    TunerModel m(Env(1920, 16, c.locale));
    EXPECT_FALSE(m.Load());
    std::vector<std::string> entries = FolderEntries(dir.path());
    // After Load only two names are in the folder; the one at index 1 must be the kept copy, so
    // the packed name itself is gone.
    ASSERT_EQ(entries.size(), 2u) << c.locale;
    const std::string kept = dir.path() + entries[1];
    EXPECT_EQ(entries[1].rfind("savedata.Marv3data.damaged-", 0), 0u) << entries[1];
    EXPECT_EQ(ReadBytes(kept), damaged);
    EXPECT_EQ(m.language(), c.language);
    // The message uses the language picked from the locale at load time (4, 1 and 0 here) and
    // names the kept copy's full path.
    EXPECT_EQ(m.recordMessage(), DamagedRecordMessage(c.language, kept)) << c.locale;
    EXPECT_NE(m.recordMessage().find(kept), std::string::npos);
  }
  // An empty folder (no record) and a record that reads both leave the message empty.
  TempExeFolder dir;  // a record that reads, or none: nothing to tell
  TunerModel none(Env());
  none.Load();
  EXPECT_EQ(none.recordMessage(), "");
  ASSERT_TRUE(WriteSaveData(Stored()));
  TunerModel stored(Env());
  EXPECT_TRUE(stored.Load());
  EXPECT_EQ(stored.recordMessage(), "");
}

// When the damaged record cannot be moved aside (a folder that cannot be written) it is left as
// it is, the tool says so, and a save writes nothing over it and gives the system's reason.
TEST(TunerModelTest, ADamagedRecordThatCannotBeMovedIsLeftAsItIs) {
  TempExeFolder dir;
  const std::string packed = dir.path() + "savedata.Marv3data";
  const std::vector<uint8_t> damaged = Pattern(5000, 12);
  WriteBytes(packed, damaged);
  // The folder listing is taken before the folder loses its write bit, to prove afterwards that
  // nothing was added, moved or removed.
  const std::vector<std::string> entries = FolderEntries(dir.path());
  ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
  const bool told = FinishesWithin(20000, [&] {
    if (!DropFileAccessCapabilities()) _exit(2);
    TunerModel m(Env(1920, 16, "it_IT"));
    m.Load();
    std::string why;
    const bool saved = m.Save(&why);
    // Italian (5) comes from it_IT; the save must fail with the fixed reason text followed by the
    // EACCES text, so nothing is written over the damaged file.
    _exit(m.recordMessage() == RecordLeftInPlaceMessage(5, packed) && !saved &&
                  why == std::string("it cannot be read and cannot be moved aside: ") + std::strerror(EACCES)
              ? 0
              : 1);
  });
  chmod(dir.path().c_str(), 0755);
  EXPECT_TRUE(told);
  // The damaged bytes stay at the packed path and the folder listing is unchanged.
  EXPECT_EQ(ReadBytes(packed), damaged);
  EXPECT_EQ(FolderEntries(dir.path()), entries);
}

}  // namespace
