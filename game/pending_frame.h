#pragma once
// Stands in for the game window until stage play exists: it says so and the game ends.
#include <functional>
#include <memory>
#include <string>

#include "game/game_frame.h"

inline constexpr const char* kStagePlayPendingMessage =
    "Stage play is not built yet: the game ends here.\r\n"
    "The settings tool, the manual and the stage editor work from the start screen.";

// `showMessage` tells the player (a message box in the game); the text also goes to stderr.
std::unique_ptr<GameFrame> MakePendingFrame(std::function<void(const std::string&)> showMessage);
