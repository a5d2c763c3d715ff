#pragma once
// Shared plumbing of the developer tool's subcommands.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "archive/file_io.h"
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

// Why `path` could not be opened or read, from the system's error number `cause`: a FIFO, a device
// or a socket (refused as no regular file) is named as such.
std::string ReadFailure(const std::string& path, int cause);

// Whether `path` leads to the file that standard output writes to (/dev/stdout, /dev/fd/1, or
// the file or terminal standard output is redirected to).
bool IsStandardOutput(const std::string& path);

// Where a command writes OUT (OutputFile's rules), opened before the command's long work so that
// an OUT that cannot be written fails at once; nothing of it is left when the work then fails (it
// is committed only at the end). Messages name the path: "cannot write OUT: reason".
class CommandOutput {
 public:
  bool Open(const std::string& path, const char* point, std::string& error);
  bool Write(const void* data, size_t size, std::string& error);
  bool Commit(std::string& error);
  // OUT takes a stream (a FIFO, a terminal, standard output) rather than a file replaced whole.
  bool streaming() const { return file_.streaming(); }
  // Where the command's own report goes: stderr when OUT is standard output, else stdout.
  FILE* report() const { return standardOutput_ ? stderr : stdout; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  OutputFile file_;
  bool standardOutput_ = false;
};

// Files written together (the effects of `sound effects`, the candidates of `generate`): each is
// opened and written before any is committed, so a failure while writing leaves none of them; one
// that fails at its commit is said with the files that were and were not written.
class OutputSet {
 public:
  // Opens the next file; false with "cannot write PATH: reason".
  bool Open(const std::string& path, const char* point, std::string& error);
  // Writes to the file opened last.
  bool Write(const void* data, size_t size, std::string& error);
  bool Commit(std::string& error);
  size_t size() const { return files_.size(); }

 private:
  std::vector<std::unique_ptr<CommandOutput>> files_;
};

// A text file of the tool (a stage's text form, a replay script): a regular file of at most 1 MiB;
// false with "cannot read PATH: reason".
inline constexpr uint64_t kMaxStageTextBytes = uint64_t{1} << 20;
bool ReadTextFile(const std::string& path, std::string& text, std::string& error);

// A stage's text form: a regular file of at most 1 MiB that parses; false with the reason.
bool ReadStageTextFile(const std::string& path, StageImage& image, std::string& error);

// Whether a stage named on the command line is its text form: the name ends in ".txt".
bool IsStageTextName(const std::string& path);

// A stage file read as the game reads it (its first 25,203 bytes) and its status; false with
// "cannot open PATH: reason".
bool ReadStageFileArgument(const std::string& path, StageImage& image, StageStatus& status, std::string& error);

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
