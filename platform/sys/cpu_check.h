#pragma once
// The processor check both the game and the settings tool run before anything else.

// True when the processor and the system support AVX.
bool CpuHasAvx();

// Clears the upper halves of the AVX registers (vzeroupper) where the processor has them. Code of
// other libraries can leave them in use, and until they are cleared every SSE instruction waits on
// them: on some processors our own code then runs several times slower.
void ClearUpperVectorRegisters();

// Clears them when it goes out of scope: around calls into such libraries.
struct UpperVectorRegistersCleared {
  UpperVectorRegistersCleared() = default;
  UpperVectorRegistersCleared(const UpperVectorRegistersCleared&) = delete;
  UpperVectorRegistersCleared& operator=(const UpperVectorRegistersCleared&) = delete;
  ~UpperVectorRegistersCleared() { ClearUpperVectorRegisters(); }
};
