#pragma once
// Shared plumbing of the developer tool's subcommands.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/stage_file.h"

using Args = std::vector<std::string>;

// Prints "marv3tool: <message>" on stderr and returns 1 (the exit code of a failed command).
int CliError(const std::string& message);

// A command given against its usage (an unknown option, an option without its value or with a
// bad one, arguments missing or too many): the tool prints the message and the command's usage on
// stderr and exits with 2.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A command's options, declared once and parsed in one place. An option is "--name", alone (a
// switch) or followed by its value; a value that starts with "--" counts as missing. Every other
// argument is positional.
class Options {
 public:
  void Switch(const std::string& name, bool& on);
  // A whole number from lo to hi.
  void Number(const std::string& name, long long lo, long long hi, long long& value);
  void Number(const std::string& name, long long lo, long long hi, std::function<void(long long)> set);
  // One of `choices`; `set` receives its place in the list.
  void Choice(const std::string& name, std::vector<std::string> choices, std::function<void(int)> set);
  // Any value `take` accepts: it returns "" once it has taken the value, else what is wrong with
  // it. `what` names the value in messages.
  void Value(const std::string& name, const std::string& what, std::function<std::string(const std::string&)> take);

  // Takes the options from args[from] on and returns the positional arguments in order. Throws
  // UsageError naming the option and what it takes.
  std::vector<std::string> Parse(const Args& args, size_t from = 0) const;

 private:
  struct Option {
    std::string name;
    std::string what;  // what the value is; empty for a switch
    std::function<std::string(const std::string&)> take;
  };
  void Add(Option option);
  std::vector<Option> options_;
};

// Throws UsageError unless there are from `lo` to `hi` positional arguments, named by `names`
// ("STAGE OUT.png") in the message.
void ExpectArguments(const std::vector<std::string>& positional, size_t lo, size_t hi, const std::string& names);

// One word of a command that has several ("archive list"), with its arguments after the word:
// from `lo` to `hi` of them, named by `names`. `run` receives the positional arguments, the word
// first.
struct Subcommand {
  const char* word;
  size_t lo, hi;
  const char* names;
  std::function<int(const std::vector<std::string>&)> run;
};

// Runs the subcommand that positional[0] names; UsageError when none does or its arguments do
// not fit.
int RunSubcommand(const std::vector<std::string>& positional, const std::vector<Subcommand>& subcommands);

// An absolute form of a path given on the command line (commands change the current folder).
std::string AbsolutePath(const std::string& path);

// Makes `dir` the executable's folder the game's file routines use; "" when done, else what keeps
// it from being used ("no folder DIR", or that it cannot be entered and the system's reason).
std::string UseGameFolder(const std::string& dir);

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
