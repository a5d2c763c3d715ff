#pragma once
// The game window's desktop services on Qt: message boxes and the language dialog.
#include <functional>

#include "game/main_frame.h"

class QDialog;

// How often a dialog of the game window lets the window answer and show its frame again.
inline constexpr int kDialogIdleMs = 16;

// Runs the dialog modally; its message loop calls `idle` every kDialogIdleMs meanwhile, and
// rejects the dialog once the process has been asked to end (TerminationSignal).
int ExecKeepingWindowAlive(QDialog& dialog, const std::function<void()>& idle);

FrameDesktop QtFrameDesktop();
