// marv3tool: the developer's command-line tool (archive, record, stage, replay, sound, shot, capture).
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "devtools/marv3tool/cli.h"
#include "devtools/marv3tool/render_session.h"
#include "platform/sys/termination.h"

namespace {
// One entry per command; name must equal argv[1] exactly, and run receives only the arguments
// after the command name.
struct Command {
  const char* name;
  int (*run)(const Args&);
  const char* usage;  // its lines of the tool's usage text
  // Entries that give no fourth value keep false and run through Run directly, without RunDrawing.
  bool draws = false;  // starts the renderer (render_session.h)
};

// Searched in order by name, and printed in this order by the general usage text.
const Command kCommands[] = {
    {"archive", RunArchive,
     "  archive pack DIR STEM        pack every regular file of DIR into STEM.afl/STEM.afd\n"
     "  archive list STEM            print each entry's file name, start and end\n"
     "  archive extract STEM NAME OUT  extract the entry NAME (a name as list prints it) to OUT;\n"
     "                               only the archive is read, never a packed file beside it\n"},
    {"record", RunRecord,
     "  record dump DIR              print DIR/savedata.Marv3data as JSON; the arrays hold\n"
     "                               stages 1..110, then the home-made stage 299\n"
     "  record set DIR FIELD=VALUE...  change fields and write the record; FIELD is one of\n"
     "                               progress, languageChosen, language, hiResBgm, motion,\n"
     "                               screenWidth, screenHeight, reserved2, bgmVolumeIndex,\n"
     "                               seVolumeIndex, effects, anisotropyIndex, starAmountIndex,\n"
     "                               underwaterSway, hdr, bestTime[N], bestSteps[N],\n"
     "                               stageWorld[N] (N 1 to 110 or 299) or reserved (4088 hex digits)\n"},
    {"stage", RunStage,
     "  stage dump FILE              print a stage file as JSON\n"
     "  stage from-text TXT OUT      build a stage file from its text form\n"},
    {"sound", RunSound,
     "  sound effects DIR OUTDIR     render the effects of DIR's archive as the game mixes them\n"
     "                               into OUTDIR (WAV) and print their levels as JSON\n"
     "  sound track DIR NAME SECONDS OUT [--hires]  render a track of DIR/bgm as the game plays\n"
     "                               it into OUT (WAV); levels and loop seams as JSON\n"},
    {"replay", RunReplay,
     "  replay STAGE SCRIPT [--trace]  play a stage file or its text form (.txt) by the puzzle\n"
     "                               rules and print the outcome as JSON; SCRIPT holds R L U D\n"
     "                               (walk), tN (N ticks; at most 1000000 ticks in all)\n"
     "                               and z (Move back), separated by spaces\n"},
    {"shot", RunShot,
     "  shot OUT.png [--size WxH] [--hdr] [--language N]\n"
     "                               render the renderer's test frame headless to a PNG\n",
     true},
    {"capture", RunCapture,
     "  capture STAGE OUT.png [--size WxH] [--frames N] [--from N] [--effects on|off]\n"
     "          [--moves SCRIPT] [--anisotropy none|2|4|8|16] [--seed N] [--language N] [--progress]\n"
     "                               play STAGE (a number, from the archive beside the tool, or\n"
     "                               a stage file) headless as the game does, one tick a frame,\n"
     "                               and save its last frame (HUD included) as a PNG; default\n"
     "                               1600x900, effects on, filtering none, English; SCRIPT\n"
     "                               (replay's syntax) is fed as the player's input; N defaults\n"
     "                               to the first frame after the opening cover (86) or after\n"
     "                               the script's last tick; --from N also saves every frame\n"
     "                               from N as OUT-N.png; --seed N fixes the worlds' random sets;\n"
     "                               --progress says on stderr when frame 1 and every 1000th is drawn\n",
     true},
    {"bench", RunBench,
     "  bench STAGE [--frames N] [--warmup N] [--size WxH] [--effects on|off] [--backend gl|recording]\n"
     "        [--anisotropy none|2|4|8|16] [--seed N] [--language N] [--progress]\n"
     "                               play STAGE as capture does and measure N frames (default 300)\n"
     "                               after a warm-up (default 100): CPU, wall and GPU milliseconds\n"
     "                               (median, 95th percentile), GPU objects created and heap\n"
     "                               allocations per frame, peak resident memory, as JSON; the\n"
     "                               recording backend draws nothing and has no GPU time\n"
     "  bench --startup [--stars N] [...]  the same for the game's start-up: load and opening\n"
     "                               (loadMs, startupMs to the title scene), then title frames\n",
     true},
    {"solve", RunSolve,
     "  solve STAGE [--max-moves N] [--max-states N] [--max-work N] [--weight N] [--script OUT]\n"
     "                               the solution of fewest inputs (walks and waits) of a stage\n"
     "                               file or its text form (.txt) as JSON (--weight: a solution\n"
     "                               found sooner, best-first, not always the fewest); OUT\n"
     "                               receives its replay script; the search gives up at 400 inputs,\n"
     "                               3000000 states or 3000000000 cells of work unless raised\n"},
    {"generate", RunGenerate,
     "  generate TEMPLATE OUTPREFIX [--bags N] [--walls N] [--tries N] [--seed N] [--threads N]\n"
     "           [--keep N] [--use-all] [--choose-goals] [--max-moves N] [--max-states N] [--max-work N]\n"
     "                               candidate stages from a template (text form): baggage\n"
     "                               (--bags N; else the template's own), walls (--walls N) and\n"
     "                               the start (start none) at random on its plain floor, goal\n"
     "                               spots where the baggage ends farthest away (--choose-goals:\n"
     "                               among the template's goal spots); the best written to\n"
     "                               OUTPREFIX-N.txt, listed as JSON\n"},
    {"summary", RunSummary,
     "  summary DIR                  a Markdown table of DIR's stages (stageNNN.txt) and their\n"
     "                               solutions (stageNNN.solution), replayed by the puzzle rules\n"},
};

// Matches exactly; "--helpx" or "-H" are not help.
bool IsHelp(const char* arg) { return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0; }

// A header line, then each command's lines in table order; the usage strings carry their own
// newlines.
void PrintUsage(FILE* to) {
  std::fputs("usage: marv3tool COMMAND ...\n", to);
  for (const Command& c : kCommands) std::fputs(c.usage, to);
}

// The usage text of a single command.
void PrintCommandUsage(const Command& c, FILE* to) {
  std::fprintf(to, "usage: marv3tool %s ...\n%s", c.name, c.usage);
}

// A UsageError prints its message with the command's name and that command's usage, then exits 2.
// Any other std::exception goes through CliError.
int Run(const Command& c, const Args& args) {
  try {
    return c.run(args);
  } catch (const UsageError& e) {
    std::fprintf(stderr, "marv3tool: %s: %s\n", c.name, e.what());
    PrintCommandUsage(c, stderr);
    return 2;
  } catch (const std::exception& e) {
    return CliError(e.what());
  }
}

// A drawing command prints the libraries' diagnostic lines only when it fails (not when it was
// asked to stop).
int RunDrawing(const Command& c, const Args& args) {
  // Called before the diagnostics are held, so it runs ahead of the command.
  PrepareDrawingCommand();
  HeldDiagnostics held;
  const int code = Run(c, args);
  // TerminationSignal() returning 0 means no stop was requested, so held lines are shown only for
  // a real failure.
  if (code != 0 && TerminationSignal() == 0) held.Show();
  return code;
}
}  // namespace

// Exits 2 for a missing or unknown command, 0 for help, and otherwise with the command's own exit
// code.
int main(int argc, char** argv) {
  // A write past the file-size limit fails with its reason instead of ending the tool.
  std::signal(SIGXFSZ, SIG_IGN);
  // With no command, the usage goes to stderr and the exit is 2; an explicit help request prints
  // to stdout and exits 0.
  if (argc < 2 || IsHelp(argv[1])) {
    PrintUsage(argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  // Leaves out the program name and the command name.
  Args args(argv + 2, argv + argc);
  for (const Command& c : kCommands) {
    if (std::strcmp(argv[1], c.name) != 0) continue;
    // Any argument equal to --help or -h after the command prints that command's usage before its
    // options are parsed: "marv3tool solve x.txt -h" exits 0 without solving.
    for (int i = 2; i < argc; ++i)
      if (IsHelp(argv[i])) {
        PrintCommandUsage(c, stdout);
        return 0;
      }
    // Drawing commands are wrapped so their held diagnostics are shown only on failure.
    return c.draws ? RunDrawing(c, args) : Run(c, args);
  }
  // No table entry matched the first argument.
  std::fprintf(stderr, "marv3tool: unknown command %s\n", argv[1]);
  PrintUsage(stderr);
  return 2;
}
