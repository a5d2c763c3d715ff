#pragma once
// Start-up of the settings tool: the single-instance lock, the processor check, then the dialog.
#include <functional>

#include "tools/settings/settings_model.h"

// The card's maximum anisotropy from a hidden OpenGL context; 16 when there is no OpenGL.
uint32_t ProbeMaxAnisotropy();

// Screen size, system locale and the normalised anisotropy maximum of this machine.
TunerEnvironment DetectEnvironment();

struct TunerStartup {
  std::function<bool()> cpuHasAvx;                  // default: CpuHasAvx
  std::function<TunerEnvironment()> environment;    // default: DetectEnvironment
};

// Runs the whole program once a QApplication exists; returns the exit code: 0 after the dialog
// or when the lock is held by another program, 1 without AVX, -1 when no lock can be made.
int RunTuner(const TunerStartup& startup = {});
