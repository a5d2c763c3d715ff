#pragma once
// Loop points from an Ogg Vorbis stream's user comments.
#include <cstdint>
#include <string>
#include <vector>

#include "sound/scramble.h"

// "LOOPSTART=" and "LOOPLENGTH=" (case-sensitive) followed by a decimal number: leading blanks
// and a sign allowed, digits up to the first other character, 0 when there are none. A later
// comment overrides an earlier one; fewer than two comments give no loop (0, 0).
LoopPoints LoopFromComments(const std::vector<std::string>& comments);

// Parses like the C library's strtol, saturating at the int32 range.
int32_t ParseLoopNumber(const std::string& text);

// True when 0 <= start < start + length <= total (sample frames).
bool IsValidLoop(int64_t start, int64_t length, int64_t total);
