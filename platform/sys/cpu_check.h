#pragma once
// The processor check both the game and the settings tool run before anything else.

// True when the processor and the system support AVX.
bool CpuHasAvx();
