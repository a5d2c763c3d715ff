#pragma once
// The opening's timeline: t runs from 250 by 2 per tick; the jingle at the first t of at least
// 630, the title scene at the first t of at least 1150.
#include <cstdint>

inline constexpr int32_t kOpeningStart = 250;
inline constexpr int32_t kOpeningJingle = 630;
inline constexpr int32_t kOpeningEnd = 1150;

// The logo's opacity at t, or -1 when it is not drawn.
int32_t OpeningLogoOpacity(int32_t t);
