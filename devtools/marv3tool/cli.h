#pragma once
// Shared plumbing of the developer tool's subcommands.
#include <cstdint>
#include <string>
#include <vector>

#include "formats/stage_file.h"

using Args = std::vector<std::string>;

// Prints "marv3tool: <message>" on stderr and returns 1 (the exit code of a failed command).
int CliError(const std::string& message);

// An absolute form of a path given on the command line (commands change the current folder).
std::string AbsolutePath(const std::string& path);

// Splits "folder/stem" into the folder (with '/') and the last component.
void SplitPath(const std::string& path, std::string& folder, std::string& name);

// A stage's text form: a regular file of at most 1 MiB that parses; false with the reason.
inline constexpr uint64_t kMaxStageTextBytes = uint64_t{1} << 20;
bool ReadStageTextFile(const std::string& path, StageImage& image, std::string& error);

// Whether a stage named on the command line is its text form: the name ends in ".txt".
bool IsStageTextName(const std::string& path);

// A complete stage file, or its text form when the name ends in ".txt"; false with the reason.
bool ReadStageArgument(const std::string& path, StageImage& image, std::string& error);

// Parses a whole decimal integer in [lo, hi].
bool ParseInteger(const std::string& s, long long lo, long long hi, long long& out);

int RunArchive(const Args& args);
int RunRecord(const Args& args);
int RunStage(const Args& args);
int RunSound(const Args& args);
int RunReplay(const Args& args);
int RunShot(const Args& args);
int RunCapture(const Args& args);
int RunBench(const Args& args);
int RunSolve(const Args& args);
int RunGenerate(const Args& args);
int RunSummary(const Args& args);
