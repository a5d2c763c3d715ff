#pragma once
// The two ending rolls: lines of text rising over the stars, one starting every 100 steps, each
// fading in, staying and fading out over 600 steps. The first-part roll ends by itself when its
// seventh line has ended; the final roll, when its 36th line has ended, shows the title picture
// and waits for a click.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class RollKind { FirstPart, Final };

inline constexpr int kFirstPartRows = 13;
inline constexpr int kFinalRows = 42;
inline constexpr int kRollLineSlots = 500;

// The rows of a roll in a language (13 or 42; a single space for a blank row); empty for a
// language outside 0 to 11.
const std::vector<std::string>& EndingRows(RollKind kind, int language);
// The width in UTF-16 units of a roll's row slot in a language (rows must stay below it).
int EndingRowWidth(RollKind kind, int language);
// Parses one language file: "[first-part]" and "[final]" sections of rows, "[end]" after them;
// an empty line is a blank row; lines starting with '#' before the first section are comments.
// False (with the reason) when a section is missing or has the wrong number of rows.
bool ParseEndingText(const std::string& text, std::vector<std::string>& firstPart, std::vector<std::string>& final,
                     std::string* error);

class EndingRoll {
 public:
  explicit EndingRoll(RollKind kind);

  enum class Result { Continue, Ended };
  // The line work of one frame with the frame's tick count: a step when one is due, then
  // `draw(row, yOffset, opacity)` for every visible line. Ended: the first-part roll is over
  // (nothing more is drawn this frame).
  Result Frame(int32_t ticks, const std::function<void(int32_t row, int32_t yOffset, int32_t opacity)>& draw);

  // Final roll: every line that counts has ended (the title picture follows).
  bool done() const { return done_; }
  int32_t steps() const { return steps_; }

 private:
  RollKind kind_;
  int32_t lineY_[kRollLineSlots];
  int32_t lineOpacity_[kRollLineSlots];
  int32_t lineTimer_[kRollLineSlots];
  int32_t finished_ = 0;
  int32_t started_ = 1;
  int32_t stepAccumulator_ = 0;
  int32_t steps_ = 0;
  bool done_ = false;
};
