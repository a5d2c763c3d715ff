#pragma once
// Runs a program without a shell and captures what it prints.
#include <string>
#include <vector>

struct ProgramResult {
  int exitCode = -1;  // -1 when it could not be started or did not exit normally
  std::string out;
  std::string err;
};

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args);

// Runs a program and sends it `signal` once its stderr holds `awaited`: what it prints, not how
// long it ran, says when. `sent` (optional) tells whether the signal went; a program that ends
// first is not signalled, one that runs `guardSeconds` without printing it is killed (SIGKILL).
ProgramResult RunProgramSignalledOnLine(const std::string& program, const std::vector<std::string>& args,
                                        const std::string& awaited, int signal, int guardSeconds,
                                        bool* sent = nullptr);

// Folder of the built programs (the executable's folder of the build; $MARV3_BIN_DIR overrides it)
// and of the sources, both with a trailing '/'.
std::string BuiltBinFolder();
std::string SourceFolder();

// Links the built game's archive (gamedat.afl and .afd) into `dataFolder`; false when a link
// cannot be made.
bool LinkBuiltArchive(const std::string& dataFolder);
