/*
 * Parses the tool's command lines and turns their arguments into the files and stages the commands
 * work on. Each command declares its options on an Options object, where every option carries a
 * take callback that returns "" once it has taken the value, or else what is wrong. Parse walks
 * the arguments, hands each option to its callback and collects the rest as positional arguments.
 * RunSubcommand then picks the word named by the first positional argument and checks its argument
 * count through ExpectArguments. The stage readers choose the text form or the binary file by the
 * ".txt" suffix.
 */
#include "devtools/marv3tool/cli.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "archive/exe_dir.h"
#include "archive/file_io.h"
#include "formats/stage_text.h"

int CliError(const std::string& message) {
  std::fprintf(stderr, "marv3tool: %s\n", message.c_str());
  return 1;
}

namespace {
// "a, b or c".
std::string Alternatives(const std::vector<std::string>& words) {
  std::string text;
  // For {"a","b","c"} this gives "a, b or c", for {"gl","recording"} it gives "gl or recording", a
  // single word stands alone and an empty list gives "".
  for (size_t i = 0; i < words.size(); ++i)
    text += words[i] + (i + 2 < words.size() ? ", " : i + 2 == words.size() ? " or " : "");
  return text;
}
}  // namespace

void Options::Add(Option option) {
  // A repeated name is a mistake in the command's declarations, not in the user's input, so it
  // throws logic_error rather than UsageError.
  for (const Option& o : options_)
    if (o.name == option.name) throw std::logic_error("option " + option.name + " declared twice");
  options_.push_back(std::move(option));
}

void Options::Switch(const std::string& name, bool& on) {
  // An empty what is what tells Parse this option takes no value; take then receives the option's
  // own name.
  Add({name, "", [&on](const std::string&) {
         on = true;
         return std::string();
       }});
}

void Options::Number(const std::string& name, long long lo, long long hi, long long& value) {
  Number(name, lo, hi, [&value](long long v) { value = v; });
}

void Options::Number(const std::string& name, long long lo, long long hi, std::function<void(long long)> set) {
  const std::string what = "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
  // The lambda keeps copies of lo, hi, what and set, because Parse calls it long after Number has
  // returned.
  Add({name, what, [lo, hi, what, set](const std::string& text) {
         long long v = 0;
         // With lo 1 and hi 100000, "0" returns what, and Parse reports: bad --frames "0": a whole
         // number from 1 to 100000.
         if (!ParseInteger(text, lo, hi, v)) return what;
         set(v);
         return std::string();
       }});
}

void Options::Choice(const std::string& name, std::vector<std::string> choices, std::function<void(int)> set) {
  const std::string what = Alternatives(choices);
  Add({name, what, [choices, what, set](const std::string& text) {
         for (size_t i = 0; i < choices.size(); ++i)
           if (text == choices[i]) {
             set(static_cast<int>(i));
             return std::string();
           }
         return what;
       }});
}

void Options::Value(const std::string& name, const std::string& what,
                    std::function<std::string(const std::string&)> take) {
  Add({name, what, std::move(take)});
}

std::vector<std::string> Options::Parse(const Args& args, size_t from) const {
  std::vector<std::string> positional;
  for (size_t i = from; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Only a "--" prefix marks an option, so "-5" or "-" is positional.
    if (a.rfind("--", 0) != 0) {
      positional.push_back(a);
      continue;
    }
    const Option* option = nullptr;
    for (const Option& o : options_)
      if (o.name == a) option = &o;
    if (option == nullptr) throw UsageError("unknown option " + a);
    if (option->what.empty()) {
      option->take(a);
      continue;
    }
    // A following argument that starts with "--" counts as a missing value rather than being taken
    // as one, and a value of "-5" is still accepted.
    if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
      throw UsageError("option " + a + " needs a value: " + option->what);
    // Advancing i consumes the value, so it does not also appear among the positional arguments.
    const std::string& value = args[++i];
    const std::string wrong = option->take(value);
    if (!wrong.empty()) throw UsageError("bad " + a + " \"" + value + "\": " + wrong);
  }
  return positional;
}

void ExpectArguments(const std::vector<std::string>& positional, size_t lo, size_t hi, const std::string& names) {
  if (positional.size() >= lo && positional.size() <= hi) return;
  throw UsageError(std::string(positional.size() < lo ? "missing arguments" : "too many arguments") + ": it takes " +
                   names);
}

int RunSubcommand(const std::vector<std::string>& positional, const std::vector<Subcommand>& subcommands) {
  std::vector<std::string> known;
  for (const Subcommand& c : subcommands) {
    known.push_back(c.word);
    // known is complete only when no word matches, and that is the only case in which it is used.
    if (positional.empty() || positional[0] != c.word) continue;
    const std::vector<std::string> rest(positional.begin() + 1, positional.end());
    ExpectArguments(rest, c.lo, c.hi, std::string(c.word) + " " + c.names);
    // run receives the word as well, so its own arguments start at index 1, as p[1] does in the
    // callers.
    return c.run(positional);
  }
  const std::string words = Alternatives(known);
  // With no words given, the message is just the alternatives and a question mark, for example
  // "pack, list or extract?".
  throw UsageError(positional.empty() ? words + "?" : "unknown word " + positional[0] + " (" + words + ")");
}

std::string AbsolutePath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char buf[PATH_MAX];
  // If the current folder cannot be read, the relative path is returned as it is.
  if (getcwd(buf, sizeof buf) == nullptr) return path;
  return std::string(buf) + "/" + path;
}

std::string UseGameFolder(const std::string& dir) {
  struct stat st;
  if (stat(dir.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return "no folder " + dir;
    return "cannot reach the folder " + dir + ": " + std::strerror(errno);
  }
  if (!S_ISDIR(st.st_mode)) return "no folder " + dir;
  // Its files are named by full paths: a folder that cannot be entered fails here, never later
  // in another folder.
  if (access(dir.c_str(), X_OK) != 0) return "cannot enter the folder " + dir + ": " + std::strerror(errno);
  // The path is stored as an absolute path, so a later change of the current folder does not
  // change which folder it names.
  SetExeDirectoryOverride(AbsolutePath(dir));
  return {};
}

void SplitPath(const std::string& path, std::string& folder, std::string& name) {
  size_t slash = path.find_last_of('/');
  // "/x/y/stem" gives "/x/y/" and "stem", "stem" gives "./" and "stem", and "dir/" gives "dir/"
  // and "".
  folder = slash == std::string::npos ? "./" : path.substr(0, slash + 1);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
}

bool ParseInteger(const std::string& s, long long lo, long long hi, long long& out) {
  // strtoll on "" returns 0 with end at the terminator, which would otherwise pass as a valid
  // number.
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(s.c_str(), &end, 10);
  // errno reports an overflow as ERANGE, and a nonzero *end means trailing characters, so "12x"
  // fails; strtoll still skips leading whitespace and accepts a leading '+'.
  if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
  out = v;
  return true;
}

bool ReadStageTextFile(const std::string& path, StageImage& image, std::string& error) {
  std::vector<uint8_t> bytes;
  int cause = 0;
  // Reading one byte past the limit lets a file of exactly the limit pass, while a larger file is
  // detected without reading all of it.
  if (!ReadFilePrefix(path, kMaxStageTextBytes + 1, bytes, &cause)) {
    error = "cannot read " + path + ": " + std::strerror(cause);
    return false;
  }
  if (bytes.size() > kMaxStageTextBytes) {
    error = "cannot read " + path + ": it is larger than " + std::to_string(kMaxStageTextBytes) +
            " bytes, more than a stage's text form can be";
    return false;
  }
  if (!ParseStageText(std::string(bytes.begin(), bytes.end()), image, &error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

bool IsStageTextName(const std::string& path) {
  // The name must be longer than 4 characters, so a bare ".txt" is read as a binary stage.
  return path.size() > 4 && path.compare(path.size() - 4, 4, ".txt") == 0;
}

bool ReadStageArgument(const std::string& path, StageImage& image, std::string& error) {
  if (IsStageTextName(path)) return ReadStageTextFile(path, image, error);
  std::vector<uint8_t> bytes;
  int cause = 0;
  // Only the first kStageFileSize bytes are read, and ReadStageBytes decides from them whether the
  // stage is Complete.
  if (!ReadFilePrefix(path, kStageFileSize, bytes, &cause)) {
    error = "cannot open " + path + ": " + std::strerror(cause);
    return false;
  }
  const StageStatus status = ReadStageBytes(bytes.data(), bytes.size(), image);
  if (status == StageStatus::Complete) return true;
  error = StageStatusMessage(status, path);
  return false;
}
