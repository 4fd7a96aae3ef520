#include <cerrno>
#include <cstdio>
#include <cstring>

#include "commands/all_command.h"
#include "commands/check_command.h"
#include "commands/command_run.h"
#include "commands/diff_command.h"
#include "commands/editor_all.h"
#include "commands/editor_diff.h"
#include "commands/editor_view.h"
#include "commands/inventory_command.h"
#include "commands/options.h"
#include "commands/site_command.h"
#include "commands/view_command.h"
#include "platform/output_file.h"
#include "platform/terminal_output.h"
#include "render/font.h"
#include "viewer/run_outcome.h"

namespace {

// `velvis --diff ...`: both files held, as every pass reads them. Its lines
// go to standard output, or aside to standard error when the picture takes
// standard output; either is checked at the end like every console.
RunOutcome runDiff(Options& options, CommandContext& context) {
  holdInputs(options, 2);
  context.console = namesStandardOutput(options.snapshotPath) ? stderr : stdout;
  return runDiffCommand(options);
}

// The same in the editor's style.
RunOutcome runEditorDiff(Options& options, CommandContext& context) {
  holdInputs(options, 2);
  return runEditorDiffCommand(options, context);
}

bool asksForInventory(const Options& options) { return options.inventory; }
bool asksForCheck(const Options& options) { return options.checkRulesPath != nullptr; }
bool asksForDiff(const Options& options) { return options.diff; }
bool asksForAll(const Options& options) { return options.allCircuits; }
bool asksForSite(const Options& options) { return options.siteFolder != nullptr; }
bool asksForView(const Options&) { return true; }

using CommandRun = RunOutcome (*)(Options& options, CommandContext& context);

// The modes of the program, one row each, the first whose question the
// options answer yes runs, with its run for the drawing style asked for (in
// the order of DrawingStyle; null where that style is not drawn yet). A new
// mode is a unit of its own and a row here.
struct CommandRow {
  const char* name;
  bool (*isAsked)(const Options& options);
  CommandRun runInStyle[2];
};
constexpr CommandRow kCommands[] = {
    {"site", asksForSite, {runSiteCommand, runSiteCommand}},
    // Reports of what files are made of: no drawing, so one run for either style.
    {"inventory", asksForInventory, {runInventoryCommand, runInventoryCommand}},
    {"check", asksForCheck, {runCheckCommand, runCheckCommand}},
    {"diff", asksForDiff, {runDiff, runEditorDiff}},
    {"all", asksForAll, {runAllCommand, runEditorAllCommand}},
    {"view", asksForView, {runViewCommand, runEditorViewCommand}},  // also the listing, without a circuit
};

RunOutcome runCommand(const CommandRow& row, Options& options, CommandContext& context) {
  const CommandRun run = row.runInStyle[options.style == DrawingStyle::Editor ? 1 : 0];
  if (run != nullptr) return run(options, context);
  std::fprintf(stderr, "velvis: --style editor does not work with --%s yet; use --style classic\n", row.name);
  std::fputs("Try 'velvis --help'.\n", stderr);
  return RunOutcome::BadOption;
}

const CommandRow& commandFor(const Options& options) {
  for (const CommandRow& row : kCommands) {
    if (row.isAsked(options)) return row;
  }
  return kCommands[sizeof kCommands / sizeof kCommands[0] - 1];
}

// The exit status of every outcome: the one place that turns one into the other.
int exitStatusOf(RunOutcome outcome) {
  switch (outcome) {
    case RunOutcome::Done: return 0;
    case RunOutcome::PicturesDiffer:
    case RunOutcome::PictureFailed:
    case RunOutcome::ScreenFailed:
    case RunOutcome::ConsoleFailed:
    case RunOutcome::WatchFailed:
    case RunOutcome::ReportIncomplete:
    case RunOutcome::ReportFailed:
    case RunOutcome::RuleBroken: return 1;
    case RunOutcome::BadOption:
    case RunOutcome::SnapshotRefused:
    case RunOutcome::DoesNotFit:
    case RunOutcome::DiffTrouble:
    case RunOutcome::OutputRefused:
    case RunOutcome::CheckTrouble: return 2;
    case RunOutcome::NoDisplay: return 253;
    case RunOutcome::FileUnreadable: return 254;
    case RunOutcome::NoFileName: return 255;
  }
  return 2;
}

// The console is checked once, at the end: a listing or a help text that
// never reached standard output is a failure, not a silent success.
RunOutcome finishConsole(std::FILE* console, RunOutcome outcome) {
  if (console == nullptr) return outcome;
  errno = 0;
  const bool outputFailed = std::fflush(stdout) != 0 || std::ferror(stdout);
  if (outputFailed) {
    const int reason = errno;
    std::fprintf(stderr, "velvis: cannot write to standard output%s%s\n", reason != 0 ? ": " : "",
                 reason != 0 ? std::strerror(reason) : "");
  }
  const bool consoleFailed = outputFailed || (console == stderr && std::ferror(stderr));
  return consoleFailed && outcome == RunOutcome::Done ? RunOutcome::ConsoleFailed : outcome;
}

// Large records live here, not on the stack.
CommandContext gContext;

}  // namespace

int main(int argc, char** argv) {
  escapeControlsOnTerminals();
  gContext.state.console = stdout;  // the stream that escapes, when standard output is a terminal
  static Options options;
  int optionsStatus = 0;
  if (parseOptions(argc, argv, options, optionsStatus, stdout, stderr) == OptionsOutcome::Exit) {
    return exitStatusOf(finishConsole(stdout, optionsStatus == 0 ? RunOutcome::Done : RunOutcome::BadOption));
  }
  const RunOutcome outcome = runCommand(commandFor(options), options, gContext);
  // The editor style measured and drew its texts (so did --diff, for the
  // bounds of what it marks, the inventory, for the box of a drawing, and a
  // site, also of the classic style): its font caches go before the end, so
  // that a leak checker sees only what is the program's own.
  if (options.style == DrawingStyle::Editor || options.diff || options.inventory || options.checkRulesPath ||
      options.siteFolder) {
    releaseFontCaches();
  }
  return exitStatusOf(finishConsole(gContext.console, outcome));
}
