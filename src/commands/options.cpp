#include "commands/options.h"

#include <getopt.h>

#include "platform/window_module.h"

#include <cstring>
#include <strings.h>
#include <string>
#include <utility>
#include <vector>

#include "commands/all_circuits.h"
#include "commands/picture_book.h"
#include "platform/screen_size.h"

// Written with fputs, not as a format, so a percent sign stands for itself and `%%` reaches the
// reader as two, just as it is typed in a pattern. Backslashes are doubled for the compiler alone.
// Ranges such as that of --scale are repeated here as plain text and must be kept in step with the
// functions that test them.
const char kHelpText[] =
    "Usage: velvis [options] filename.circ [circuit]\n"
    "       velvis --diff [options] OLD.circ NEW.circ [circuit]\n"
    "       velvis --all --snapshot PATTERN [options] filename.circ\n"
    "       velvis --diff --all --snapshot PATTERN [options] OLD.circ NEW.circ\n"
    "       velvis --site DIR [options] FILE.circ...\n"
    "       velvis --inventory [--format json|csv] [--output FILE] [--circuit NAME]\n"
    "              FILE.circ...\n"
    "       velvis --check RULES.json [--format text|json] [--output FILE]\n"
    "              FILE.circ...\n"
    "\n"
    "Shows one circuit of a Logisim circuit file on a 640 x 350 screen.\n"
    "Without a circuit name, lists the circuits of the file. With one, draws it.\n"
    "\n"
    "Keys:\n"
    "  arrows               scroll by 10 pixels (not above or left of the origin,\n"
    "                       nor of where --screen fit starts, when that is less)\n"
    "  Esc                  quit (so does closing the window)\n"
    "  any other key        read the file again and redraw\n"
    "The window also zooms about the pointer (the wheel, Ctrl and + or -, Ctrl+0\n"
    "for 1:1), pans (a drag, Shift and an arrow, PgUp, PgDn, Home, End), opens\n"
    "the subcircuit under the pointer (a click, Enter) and goes back (Backspace,\n"
    "Alt+Left, a right click).\n"
    "\n"
    "Options:\n"
    "  --snapshot FILE.png  draw without a window and write the screen to FILE.png\n"
    "                       when the run ends (- for standard output); to a\n"
    "                       FILE.svg as scalable SVG, in the editor style to a\n"
    "                       FILE.pdf as PDF\n"
    "  --keys LIST          keys for the key waits, comma-separated: up, down, left,\n"
    "                       right, esc, enter, space, tab, backspace, f1..f12, home,\n"
    "                       end, pgup, pgdn, ins, del (in any case), or one\n"
    "                       printable character; or what the pointer does at\n"
    "                       X,Y of the picture: wheelup@X,Y,\n"
    "                       wheeldown@X,Y, click@X,Y, drag@X,Y:DX,DY, and back;\n"
    "                       without a window, Esc follows the last one\n"
    "  --screen WxH         a screen of W x H pixels instead of 640 x 350 (each side\n"
    "                       1 to 32767, at most 134217728 pixels in all)\n"
    "  --screen fit         a screen that shows the whole circuit, with a margin of\n"
    "                       10 pixels; the arrows scroll on from where it starts\n"
    "  --all                every circuit of the file, one picture each, at the\n"
    "                       --snapshot PATTERN: %c the circuit's name made safe for\n"
    "                       a file name, %n its position (1, 2, ...), %f the file's\n"
    "                       name without .circ, %% a percent sign; %c or %n needed.\n"
    "                       A line per picture: position, tab, path, tab, name,\n"
    "                       a tab, newline or backslash in them written \\t, \\n,\n"
    "                       \\\\; paths ending in .svg get SVG pictures (in the\n"
    "                       editor style each instance a link to its circuit's\n"
    "                       picture); a .pdf path without %c or %n: one PDF, a\n"
    "                       page per circuit, each instance a link to its\n"
    "                       circuit's page, an outline of what places what\n"
    "  --site DIR           a static site of the files' circuits in DIR (made when\n"
    "                       missing): index.html (a sheet for several files), a\n"
    "                       page per circuit with its picture (SVG, PNG, PDF),\n"
    "                       links between circuits, pins and components; in the\n"
    "                       editor style unless --style classic; a file of it\n"
    "                       whose bytes are already there is not written again\n"
    "  --diff               compare two files: draw the circuit of both over each\n"
    "                       other (ink in both black, only in OLD red, only in NEW\n"
    "                       green) and print, per circuit that differs, what\n"
    "                       changed (components added, removed, moved, changed;\n"
    "                       wires; the circuit's own attributes, its appearance);\n"
    "                       without a circuit, list the circuits of both\n"
    "                       files (= same, ! differs, ~ changed with the same\n"
    "                       picture, - only in OLD, + only in NEW), each circuit\n"
    "                       whole unless --screen is given; with --screen fit,\n"
    "                       a screen that shows the circuit of both files\n"
    "                       whole; with --all, a picture of each\n"
    "                       circuit that differs (%n its place in the listing,\n"
    "                       %f NEW's name), a line each as --all gives them;\n"
    "                       a .pdf path without %c or %n: one PDF, a page per\n"
    "                       circuit of the listing (its overlay), the outline\n"
    "                       naming each by its mark\n"
    "  --report FILE.md     with --diff and no circuit, a report for a review\n"
    "                       (FILE.html: a page): per circuit that differs its\n"
    "                       summary, its before, after and overlay pictures\n"
    "                       (FILE-CIRCUIT-before.png ... beside it, an overlay\n"
    "                       up to 800 x 600 shown in it) and its changes' table\n"
    "  --format json        with the --diff listing, one JSON document instead of\n"
    "                       its lines: per circuit its mark, summary and changes\n"
    "                       (with --all, also the path of its picture)\n"
    "  --diff-colours NAME  the colours of --diff: red-green (the default: only in\n"
    "                       OLD red, only in NEW green, marks amber) or\n"
    "                       blue-orange (OLD blue, NEW orange, marks magenta)\n"
    "  --style NAME         classic (the default): the 640 x 350 screen of 16\n"
    "                       colours; editor: the circuit as the circuit editor\n"
    "                       draws it, in every mode; in the window drawn at its\n"
    "                       size (with --diff, the overlay at its own)\n"
    "  --gates shaped|rectangular\n"
    "                       in the editor style, the gates' shapes (shaped:\n"
    "                       the default) or rectangular ones\n"
    "  --buses thin|thick   in the editor style, wires of more than one bit as\n"
    "                       wide as the others (thin: the default) or wider\n"
    "  --scale F            in the editor style, F pixels per unit of the file\n"
    "                       in a PNG, the window's first size in a window (a\n"
    "                       whole number, 1 to 8; 1 unless told)\n"
    "  --antialias          in the editor style, smooth edges\n"
    "  --watch              redraw whenever the file changes (with --diff, either\n"
    "                       file, its listing printed again); with --snapshot,\n"
    "                       write the picture after the keys and again after every\n"
    "                       change, until interrupted; with --all every picture\n"
    "                       (or the one PDF), with --screen fit the circuit\n"
    "                       fitted again\n"
    "  --inventory          write what each file is made of as JSON: its libraries,\n"
    "                       and per circuit its pins, components, counts, tunnels,\n"
    "                       subcircuits and wires; every argument is a file\n"
    "  --check RULES.json   check each file against a course's rules (circuits,\n"
    "                       their pins, components forbidden or counted): a line\n"
    "                       per broken rule, then a summary\n"
    "  --format NAME        of --inventory: json (the default) or csv, a row per\n"
    "                       component; of --check: text (the default) or json\n"
    "  --output FILE        write what --inventory or --check gives to FILE, whole\n"
    "                       or not at all (- for standard output, the default)\n"
    "  --circuit NAME       with --inventory, only the circuit NAME of each file\n"
    "  -h, --help           show this text\n"
    "  -V, --version        show the version\n"
    "  --                   end of options\n"
    "\n"
    "Exit status:\n"
    "  0    done; with a window also when the circuit is not in the file\n"
    "  255  no file name\n"
    "  254  the file cannot be opened or read\n"
    "  253  no display for the window (use --snapshot)\n"
    "  2    bad option or key, a snapshot path that is the circuit file, or a\n"
    "       circuit too large for --screen fit\n"
    "  1    no snapshot written (no circuit named, its circuit is not in the\n"
    "       file, or the write failed), a picture of --all failed, the screen\n"
    "       could not be made, or standard output failed\n"
    "With --diff:\n"
    "  0    the pictures are the same\n"
    "  1    the pictures differ, or a circuit changed with the same picture\n"
    "  2    trouble: a bad option, a file that cannot be read, a picture that\n"
    "       cannot be written, a circuit too large for --screen fit\n"
    "With --diff --watch --snapshot (also with --all), SIGINT or SIGTERM ends\n"
    "the run with 0, or with 2 when the last picture could not be written.\n"
    "With --inventory:\n"
    "  0    every file read\n"
    "  1    a file could not be read or has no circuit NAME (the others are\n"
    "       still written), or the output could not be written\n"
    "  2    a bad option\n"
    "With --check:\n"
    "  0    every file passes\n"
    "  1    some file breaks a rule or cannot be read\n"
    "  2    a bad rules file (where and why are said), a bad option, or the\n"
    "       output could not be written\n"
    "\n"
    "On a terminal, control characters in what velvis prints are shown as C\n"
    "escapes (ESC as \\033, as ls -b shows them); to a pipe or a file, every\n"
    "byte goes as it is.\n";

namespace {

// The codes start above every character value, so none can be mistaken for 'h', 'V', '?', ':' or
// the 1 that getopt_long returns for a positional argument. Their order carries meaning:
// parseOptions treats kSnapshotOption to kAntialiasOption as the options that draw or watch, and
// takeValue sends the codes from kCheckOption on to takeReportValue, except kSiteOption. Put a new
// option in the range whose treatment it needs.
enum OptionCode {
  kSnapshotOption = 256, kKeysOption, kScreenOption, kDiffOption, kWatchOption, kAllOption,
  kStyleOption, kGatesOption, kBusesOption, kScaleOption, kAntialiasOption,  // these draw or watch
  // These two lie past the drawing range, so they never become `drawingOption`; --report is
  // weighed by checkDiffReport instead.
  kDiffColoursOption, kReportOption,
  kInventoryOption, kCheckOption, kFormatOption, kOutputOption, kCircuitOption, kSiteOption
};

// With a null flag field, getopt_long returns the last field of the row as its code. Help and
// version share the codes of their short letters, so one branch serves both spellings. The row of
// nulls ends the table for getopt_long and has to stay last.
const option kLongOptions[] = {
    {"snapshot", required_argument, nullptr, kSnapshotOption},
    {"keys", required_argument, nullptr, kKeysOption},
    {"screen", required_argument, nullptr, kScreenOption},
    {"diff", no_argument, nullptr, kDiffOption},
    {"watch", no_argument, nullptr, kWatchOption},
    {"all", no_argument, nullptr, kAllOption},
    {"style", required_argument, nullptr, kStyleOption},
    {"diff-colours", required_argument, nullptr, kDiffColoursOption},
    {"report", required_argument, nullptr, kReportOption},
    {"gates", required_argument, nullptr, kGatesOption},
    {"buses", required_argument, nullptr, kBusesOption},
    {"scale", required_argument, nullptr, kScaleOption},
    {"antialias", no_argument, nullptr, kAntialiasOption},
    {"inventory", no_argument, nullptr, kInventoryOption},
    {"check", required_argument, nullptr, kCheckOption},
    {"format", required_argument, nullptr, kFormatOption},
    {"output", required_argument, nullptr, kOutputOption},
    {"circuit", required_argument, nullptr, kCircuitOption},
    {"site", required_argument, nullptr, kSiteOption},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// The default length of -1 prints the whole detail, because printf takes a negative precision as
// none given. A caller pointing at one key inside a longer --keys list passes that key's length,
// so that the rest of the list is not quoted too.
OptionsOutcome fail(int& exitStatus, std::FILE* err, const char* message, const char* detail, int length = -1) {
  std::fprintf(err, "velvis: %s'%.*s'\n", message, length, detail);
  std::fputs("Try 'velvis --help'.\n", err);
  exitStatus = 2;
  return OptionsOutcome::Exit;
}

// For one option whose value is wrong. `option` comes without its dashes: `--scale 9` gives
// "invalid --scale value '9'", followed by the problem.
OptionsOutcome refuseValue(int& exitStatus, std::FILE* err, const char* option, const char* value, const char* problem) {
  std::fprintf(err, "velvis: invalid --%s value '%s': %s\n", option, value, problem);
  std::fputs("Try 'velvis --help'.\n", err);
  exitStatus = 2;
  return OptionsOutcome::Exit;
}

// The result is a string literal of the table, never a temporary, so `drawingOption` can keep it
// for good. The test of the name passes over the closing row, which has none; a code without a row
// gives "".
const char* longNameOf(int code) {
  for (const option& known : kLongOptions) {
    if (known.val == code && known.name) return known.name;
  }
  return "";
}

// Only once every option is read: how many are kept depends on --diff,
// which may come after them.
void assignPositionals(Options& options, const std::vector<const char*>& positionals) {
  // No return here: a site's files also go on to the positional slots and the count below.
  if (options.siteFolder) options.siteFiles = positionals;  // every one is a file of the site
  // For a report the positional slots stay as they were and nothing counts as extra; the files are
  // read from `files` alone.
  if (options.inventory || options.checkRulesPath) {
    options.files = positionals;  // every one a file, none a circuit
    options.positionalCount = static_cast<int>(positionals.size());
    return;
  }
  // A comparison keeps two files and a circuit, a view one file and a circuit. So `f.circ 4 Bit
  // Register` keeps "f.circ" and "4", and "Bit" and "Register" become extra arguments. A site
  // keeps all of its files and has no extras.
  const std::size_t kept = options.siteFolder ? positionals.size() : options.diff ? 3 : 2;
  for (std::size_t i = 0; i < positionals.size(); ++i) {
    // The second test guards the three slots of `positional`: a site may keep more arguments than
    // that, and those past the third are found in `siteFiles` only.
    if (i >= kept) options.extraArguments.push_back(positionals[i]);
    else if (i < 3) options.positional[i] = positionals[i];
  }
  // Counts everything given, the extras included, so it can be larger than the number of slots
  // filled. Compare with it, but do not use it as an index.
  options.positionalCount = static_cast<int>(positionals.size());
}

// The option as written: in a group such as "-xy" the letter alone, since
// the argument it came in may not be the one last stepped over.
std::string unknownOptionName(const std::vector<char*>& arguments) {
  // For an unknown letter getopt_long leaves the letter in optopt; for an unknown long name it
  // leaves 0. A known long option given a value it does not take, as in `--diff=x`, leaves a code
  // of 256 or more. In the last two cases the whole argument has just been stepped over, so it is
  // the one before optind.
  if (optopt > 0 && optopt < kSnapshotOption) return std::string("-") + static_cast<char>(optopt);
  return arguments[optind - 1];
}

// `velvis f.circ 4 Bit Register` looks for a circuit named "4": say why the rest is ignored.
void warnOfExtraArguments(const Options& options, std::FILE* err) {
  // A warning only: the exit status is left alone and the run goes on with the arguments that were
  // kept.
  for (const char* extra : options.extraArguments) {
    std::fprintf(err, "velvis: ignoring extra argument '%s'; quote a circuit name that has spaces\n", extra);
  }
}

// The options that take one of two words, a row each: the word for false,
// then the word for true.
OptionsOutcome takeChoice(int code, const char* value, Options& options, int& exitStatus, std::FILE* err) {
  // `chosen` points at the bool that the words set, so one loop serves all three options and
  // another choice of two words is one more row.
  struct Choice {
    int code;
    const char* name;
    const char* words[2];
    bool* chosen;
  };
  // The style is an enum, not a bool, so this local stands in for it in the table. It starts from
  // the present style because it is written back after any match: `--gates thick` is refused,
  // while `--gates shaped` must leave an earlier `--style editor` in force.
  bool editorStyle = options.style == DrawingStyle::Editor;
  const Choice choices[] = {
      {kStyleOption, "style", {"classic", "editor"}, &editorStyle},
      {kGatesOption, "gates", {"shaped", "rectangular"}, &options.editor.rectangularGates},
      {kBusesOption, "buses", {"thin", "thick"}, &options.editor.thickBuses},
  };
  for (const Choice& choice : choices) {
    if (choice.code != code) continue;
    for (int word = 0; word < 2; ++word) {
      if (std::strcmp(value, choice.words[word]) == 0) {
        *choice.chosen = word == 1;
        options.style = editorStyle ? DrawingStyle::Editor : DrawingStyle::Classic;
        // Set by --style alone and never cleared, so that checkSite can tell a classic style that
        // was asked for from the one that is merely the default.
        options.styleAsked = options.styleAsked || code == kStyleOption;
        return OptionsOutcome::Run;
      }
    }
    // Built from the same row that was compared, so the words offered are the words accepted: for
    // --style, "use 'classic' or 'editor'".
    const std::string problem = std::string("use '") + choice.words[0] + "' or '" + choice.words[1] + "'";
    return refuseValue(exitStatus, err, choice.name, value, problem.c_str());
  }
  return OptionsOutcome::Run;
}

// The whole word must match, in lower case. A refusal leaves the colours as they were, and of
// several valid ones the last counts.
OptionsOutcome takeDiffColours(const char* value, Options& options, int& exitStatus, std::FILE* err) {
  if (std::strcmp(value, "red-green") == 0) options.diffColours = kRedGreenColours;
  else if (std::strcmp(value, "blue-orange") == 0) options.diffColours = kBlueOrangeColours;
  else return refuseValue(exitStatus, err, "diff-colours", value, "use 'red-green' or 'blue-orange'");
  return OptionsOutcome::Run;
}

OptionsOutcome takeScale(const char* value, Options& options, int& exitStatus, std::FILE* err) {
  // Exactly one digit passes: "10" fails on its second character, "+2" on its first. An empty
  // value fails on the first test, so value[1] is never read past the end.
  if (value[0] < '1' || value[0] > '8' || value[1] != '\0') {
    return refuseValue(exitStatus, err, "scale", value, "a whole number from 1 to 8, please");
  }
  // The digits lie side by side in the character set, so '3' - '0' is 3.
  options.scale = value[0] - '0';
  return OptionsOutcome::Run;
}

// The values of --check, --format, --output and --circuit, none of which may be empty.
OptionsOutcome takeReportValue(int code, const char* value, Options& options, int& exitStatus, std::FILE* err) {
  // `value` is the address of the pointer in the options that is to be filled, which lets one loop
  // store any of the four.
  struct Slot {
    int code;
    const char** value;
    const char* emptyProblem;
  };
  const Slot slots[] = {
      {kCheckOption, &options.checkRulesPath, "the file name is empty"},
      {kFormatOption, &options.format, "the format is empty"},
      {kOutputOption, &options.outputPath, "the file name is empty"},
      {kCircuitOption, &options.circuitName, "the circuit name is empty"},
  };
  for (const Slot& slot : slots) {
    if (slot.code != code) continue;
    // Only emptiness is judged here. Which words --format may have depends on the mode, and the
    // option that sets it may still follow, so checkReport and checkFormat look at the word once
    // all options are read.
    if (value[0] == '\0') return refuseValue(exitStatus, err, longNameOf(code), value, slot.emptyProblem);
    *slot.value = value;
  }
  return OptionsOutcome::Run;
}

// An option with its value; Exit when the value is refused.
OptionsOutcome takeValue(int code, const char* value, Options& options, int& exitStatus, std::FILE* err) {
  // Tested first, because kSiteOption is also above kCheckOption and would otherwise go to
  // takeReportValue, which has no slot for it.
  if (code == kSiteOption) {
    if (value[0] == '\0') return refuseValue(exitStatus, err, "site", value, "the folder name is empty");
    options.siteFolder = value;
  } else if (code >= kCheckOption) {
    return takeReportValue(code, value, options, exitStatus, err);
  } else if (code == kStyleOption || code == kGatesOption || code == kBusesOption) {
    return takeChoice(code, value, options, exitStatus, err);
  } else if (code == kScaleOption) {
    return takeScale(value, options, exitStatus, err);
  } else if (code == kDiffColoursOption) {
    return takeDiffColours(value, options, exitStatus, err);
  } else if (code == kReportOption) {
    if (value[0] == '\0') return refuseValue(exitStatus, err, "report", value, "the file name is empty");
    options.reportPath = value;
  } else if (code == kSnapshotOption) {
    // Refused now rather than after the whole run, when the picture has nowhere to go.
    if (value[0] == '\0') return refuseValue(exitStatus, err, "snapshot", value, "the file name is empty");
    options.snapshotPath = value;
  } else if (code == kKeysOption) {
    const char* bad = nullptr;
    std::size_t badLength = 0;
    if (!parseKeyList(value, options.keys, bad, badLength)) {
      // The precision of `%.*s` must be an int, hence the cast of the length.
      return fail(exitStatus, err, "unknown key in --keys: ", bad, static_cast<int>(badLength));
    }
  } else if (std::strcmp(value, "fit") == 0) {
    // By elimination this and the branch after it belong to --screen, the only code left. Any new
    // option that takes a value needs its own branch above, or its value would be read as a screen
    // size.
    options.fitScreen = options.screenGiven = true;
  } else {
    // The last --screen wins: `--screen fit --screen 800x600` must not leave the fitting on. In
    // the other order fitting is turned on and the size already stored stays beside it.
    options.fitScreen = false;
    options.screenGiven = true;
    const char* problem = nullptr;
    if (!parseScreenSize(value, options.screenSize, problem)) {
      return refuseValue(exitStatus, err, "screen", value, problem);
    }
  }
  return OptionsOutcome::Run;
}

// For options that do not go together or lack something, where no single value is to blame. The
// message is the whole sentence after the program's name.
OptionsOutcome refuse(int& exitStatus, std::FILE* err, const std::string& message) {
  std::fprintf(err, "velvis: %s\n", message.c_str());
  std::fputs("Try 'velvis --help'.\n", err);
  exitStatus = 2;
  return OptionsOutcome::Exit;
}

// --all writes pictures only, one path each, for the whole file.
OptionsOutcome checkAll(const Options& options, int& exitStatus, std::FILE* err) {
  if (!options.snapshotPath) {
    return refuse(exitStatus, err,
                  "--all needs --snapshot with a path pattern such as 'out/%c.png' (a window shows one circuit)");
  }
  std::string problem;
  // A path that stands for one PDF of all circuits has no need to tell the pictures apart, so it
  // is spared the test for %c or %n.
  const bool book = isBookPattern(options.snapshotPath);
  if (!book && !checkPicturePattern(options.snapshotPath, problem)) {
    return refuse(exitStatus, err, std::string("cannot use the --snapshot pattern '") + options.snapshotPath +
                                       "' with --all: " + problem);
  }
  const int circuitAt = options.diff ? 2 : 1;  // after OLD and NEW with --diff
  // The count is tested first, since it shows that the slot was filled before its first character
  // is read. `--all f.circ main` has a count of 2, above 1, and is refused for "main"; an empty
  // circuit name counts as none.
  if (options.positionalCount > circuitAt && options.positional[circuitAt][0] != '\0') {
    const char* drawn = options.diff ? "every circuit of both files" : "every circuit of the file";
    return refuse(exitStatus, err, std::string("--all draws ") + drawn + "; no circuit name, please: '" +
                                       options.positional[circuitAt] + "'");
  }
  return OptionsOutcome::Run;
}

// --inventory and --check write a report of the files, nothing else: the
// options that draw or watch mean nothing to them, and theirs nothing to a drawing.
OptionsOutcome checkReport(const Options& options, int& exitStatus, std::FILE* err) {
  // Null when no report is asked for. Then the only question left is whether an option that
  // belongs to a report was given without one.
  const char* mode = options.inventory ? "--inventory" : options.checkRulesPath ? "--check" : nullptr;
  if (mode == nullptr) {
    const char* given = options.outputPath ? "--output" : options.circuitName ? "--circuit" : nullptr;
    if (given == nullptr && options.format && !options.diff) given = "--format";
    if (given == nullptr) return OptionsOutcome::Run;  // a --format of --diff is checked with it
    const bool circuitAlone = options.format == nullptr && options.outputPath == nullptr;
    return refuse(exitStatus, err, std::string(given) + " works with " + (circuitAlone ? "--inventory" : "--inventory or --check") + " only");
  }
  if (options.inventory && options.checkRulesPath) return refuse(exitStatus, err, "--inventory and --check do not go together");
  // `drawingOption` is the first such option in the order typed, so `--inventory --watch --scale 2
  // f.circ` is refused in the name of --watch.
  if (options.drawingOption) {
    return refuse(exitStatus, err, std::string(mode) + " and --" + options.drawingOption +
                                       " do not go together: " + mode + " reads each file once and draws nothing");
  }
  // Reached only with a report asked for, so this is --circuit given to --check.
  if (options.circuitName && !options.inventory) return refuse(exitStatus, err, "--circuit works with --inventory only");
  static const char* const kInventoryFormats[] = {"json", "csv"};
  static const char* const kCheckFormats[] = {"text", "json"};
  // Both lists must hold two words, as the test and the message read exactly two. `--check r.json
  // --format csv` is refused and told to use 'text' or 'json'; without --format nothing is
  // compared.
  const char* const* formats = options.inventory ? kInventoryFormats : kCheckFormats;
  if (options.format && std::strcmp(options.format, formats[0]) != 0 && std::strcmp(options.format, formats[1]) != 0) {
    return refuse(exitStatus, err, std::string("invalid --format value '") + options.format + "' for " + mode +
                                       ": use '" + formats[0] + "' or '" + formats[1] + "'");
  }
  // Relies on assignPositionals having filled `files` before the checks run.
  if (options.files.empty()) return refuse(exitStatus, err, std::string(mode) + " needs at least one circuit file");
  return OptionsOutcome::Run;
}

// The case of the letters does not matter. The length is compared first, so that the subtraction
// never leads before the start of the path: "a.PDF" and ".pdf" compare from index 1, while ".pd"
// is too short and fails at once.
bool endsWith(const char* path, const char* suffix) {
  const std::size_t length = std::strlen(path), suffixLength = std::strlen(suffix);
  return length >= suffixLength && strcasecmp(path + length - suffixLength, suffix) == 0;
}

// --site draws every circuit whole into pictures of its own, in the editor
// style unless the classic one is asked for.
OptionsOutcome checkSite(Options& options, int& exitStatus, std::FILE* err) {
  if (!options.siteFolder) return OptionsOutcome::Run;
  if (!options.styleAsked) options.style = DrawingStyle::Editor;
  // Fitting is tested apart from the size, because `--screen fit` leaves the stored width and
  // height untouched.
  const bool asksOther = options.snapshotPath || options.allCircuits || options.diff || options.watch ||
                         !options.keys.codes.empty() || options.fitScreen ||
                         options.screenSize.width != kDefaultScreenWidth ||
                         options.screenSize.height != kDefaultScreenHeight;
  if (asksOther) {
    return refuse(exitStatus, err, "--site writes every circuit whole, a picture each: no --snapshot, --all, --diff, "
                                   "--watch, --keys or --screen with it");
  }
  return OptionsOutcome::Run;
}

// The options of the editor style mean nothing to the classic screen, which
// has no PDF writer either; and a scale enlarges PNG pixels only.
OptionsOutcome checkStyle(const Options& options, int& exitStatus, std::FILE* err) {
  const bool editor = options.style == DrawingStyle::Editor;
  // Judged by the values, not by whether the options were typed: `--scale 1` or `--gates shaped`
  // asks for what is the default anyway and passes in the classic style.
  const bool editorOnly = options.scale != 1 || options.antialias || options.editor.rectangularGates ||
                          options.editor.thickBuses;
  if (!editor && editorOnly) {
    return refuse(exitStatus, err, "--gates, --buses, --scale and --antialias draw in the editor style: add --style editor");
  }
  // Pointer steps pass in the classic style for a single circuit, and in the editor style they are
  // not judged here at all.
  if (!editor && !options.keys.pointer.empty() && (options.allCircuits || options.diff)) {
    return refuse(exitStatus, err, "wheelup@, wheeldown@, click@, drag@ and back in --keys explore the view of one circuit, not --all or --diff");
  }
  const char* path = options.snapshotPath;
  // The path is tested before isBookPattern is asked, as there may be none. With --all, one PDF of
  // every circuit is open to the classic style too, so `all.pdf` passes the next test where
  // `out/%c.pdf` is refused.
  const bool book = options.allCircuits && path && isBookPattern(path);
  if (!editor && path && endsWith(path, ".pdf") && !book) {
    return refuse(exitStatus, err, std::string("the classic style writes PNG and SVG pictures only, not '") + path +
                                       "': use --style editor for PDF");
  }
  // A classic style with a scale has been refused above, so this concerns the editor style. Paths
  // with other endings pass, among them "-" for standard output.
  if (options.scale != 1 && path && (endsWith(path, ".svg") || endsWith(path, ".pdf"))) {
    return refuse(exitStatus, err, std::string("--scale enlarges PNG pictures only; '") + path + "' is drawn to scale");
  }
  return OptionsOutcome::Run;
}

// A report is of a comparison's listing: every circuit of both files.
OptionsOutcome checkDiffReport(const Options& options, int& exitStatus, std::FILE* err) {
  if (!options.reportPath) return OptionsOutcome::Run;
  // The count is below 3 when no circuit follows OLD and NEW. `--format json`, which checkFormat
  // accepts for a listing, is refused here once --report is given too.
  const bool listing = options.diff && !options.allCircuits && options.positionalCount < 3 && !options.snapshotPath &&
                       !options.watch && options.format == nullptr;
  if (listing) return OptionsOutcome::Run;
  return refuse(exitStatus, err, "--report is written by --diff OLD.circ NEW.circ alone (no circuit, --all, --snapshot, --watch or --format)");
}

// Data comes from the comparison's listing, so far: its circuits as JSON,
// with --all the paths of their pictures as well.
// (The formats of --inventory and --check are checked with them.)
OptionsOutcome checkFormat(const Options& options, int& exitStatus, std::FILE* err) {
  // A --format without --diff or a report never gets this far, because checkReport has refused it;
  // past this line the run is a comparison.
  if (options.format == nullptr || options.inventory || options.checkRulesPath) return OptionsOutcome::Run;
  // A comparison prints its listing when no picture is asked for, and with --all also beside the
  // pictures. A single circuit's snapshot has none.
  const bool listing = options.diff && (options.allCircuits || options.snapshotPath == nullptr);
  if (std::strcmp(options.format, "json") == 0 && listing && options.watch) {
    return refuse(exitStatus, err, "--format json writes one document: not with --watch");
  }
  // Among the listings only --all into one PDF is turned away here. --all without any --snapshot
  // passes and is left for checkAll to refuse.
  if (std::strcmp(options.format, "json") == 0 && listing) {
    // The document names each circuit's picture; one PDF of them all would leave
    // its page lines on the same standard output.
    if (!options.allCircuits || !options.snapshotPath || !isBookPattern(options.snapshotPath)) return OptionsOutcome::Run;
    return refuse(exitStatus, err, "--format json names each circuit's picture: with --diff --all use %c or %n in the --snapshot path, not one PDF");
  }
  // Two cases end here: a word other than json, as in `--diff --format csv a.circ b.circ`, and
  // json with the snapshot of a single circuit.
  return refuse(exitStatus, err, "--format json is written by the listing of --diff OLD.circ NEW.circ [circuit] (no --snapshot) and by --diff --all");
}

}  // namespace

// Expects a fresh `options`: fields are set or added to, never put back, so a second use of the
// same record would keep the first one's choices. `exitStatus` is written only when the result is
// Exit. Help and version go to `out`, warnings and refusals to `err`.
OptionsOutcome parseOptions(int argc, const char* const* argv, Options& options, int& exitStatus,
                            std::FILE* out, std::FILE* err) {
  // getopt_long moves the positional arguments behind the options: it works on a copy.
  std::vector<char*> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(const_cast<char*>(argv[i]));  // never written through
  // getopt_long may expect the closing null that a real argv has; argc does not count it.
  arguments.push_back(nullptr);
  std::vector<const char*> positionals;
  // Silences getopt_long's own messages, so that the ones written here are the only ones and all
  // have the same form.
  opterr = 0;
  optind = 0;  // a fresh start, also when called more than once
  for (;;) {
    // The leading '-' hands over each positional argument in its place, as code 1, so options may
    // stand before, between or after them. The ':' after it makes a missing value come back as ':'
    // rather than as the '?' of an unknown option.
    const int code = getopt_long(argc, arguments.data(), "-:hV", kLongOptions, nullptr);
    if (code == -1) break;
    // Only the first is kept, for checkReport to name. An option that lacks its value arrives as
    // ':' and so falls outside the range.
    if (code >= kSnapshotOption && code <= kAntialiasOption && options.drawingOption == nullptr) {
      options.drawingOption = longNameOf(code);
    }
    if (code == 1) {
      positionals.push_back(optarg);
    } else if (code == 'h') {
      // Help acts as soon as it is met: `--help --scale 9` prints the text, while `--scale 9
      // --help` has already been refused.
      std::fputs(kHelpText, out);
      exitStatus = 0;
      return OptionsOutcome::Exit;
    } else if (code == kWatchOption) {
      // Options without a value have to be caught before the last branch, because takeValue reads
      // optarg, which is null for them.
      options.watch = true;
    } else if (code == 'V') {
      char window[64];
      describeWindowModule(window, sizeof window);
      std::fprintf(out, "velvis %s (window: %s)\n", VELVIS_VERSION, window);
      exitStatus = 0;
      return OptionsOutcome::Exit;
    } else if (code == kDiffOption) {
      options.diff = true;
    } else if (code == ':') {
      // Here optopt holds the code of the option whose value is missing. Neither short letter
      // takes a value, so it is the code of a long one.
      const char* name = optopt >= kSnapshotOption ? longNameOf(optopt) : "";
      std::fprintf(err, "velvis: missing value after '--%s'\n", name);
      std::fputs("Try 'velvis --help'.\n", err);
      exitStatus = 2;
      return OptionsOutcome::Exit;
    } else if (code == kAllOption) {
      options.allCircuits = true;
    } else if (code == kAntialiasOption) {
      options.antialias = true;
    } else if (code == kInventoryOption) {
      options.inventory = true;
    } else if (code == '?') {
      // The string returned lives until the end of this full expression, which is long enough for
      // the message to be printed.
      return fail(exitStatus, err, "unknown option ", unknownOptionName(arguments).c_str());
    } else if (takeValue(code, optarg, options, exitStatus, err) == OptionsOutcome::Exit) {
      // The message and the status have been given by then, so there is nothing left to do but
      // stop.
      return OptionsOutcome::Exit;
    }
  }
  // What follows `--` is not returned by the loop. It is taken here as positional, even with a
  // leading dash, so `-- -odd.circ` names a file.
  for (int i = optind; i < argc; ++i) positionals.push_back(arguments[i]);
  // Must come before the checks, which read the files, the slots and the count it fills.
  assignPositionals(options, positionals);
  warnOfExtraArguments(options, err);
  // Comes first, so that the later checks can count on a report standing alone and on --format
  // belonging either to a report or to --diff.
  if (checkReport(options, exitStatus, err) == OptionsOutcome::Exit) return OptionsOutcome::Exit;
  if (checkSite(options, exitStatus, err) == OptionsOutcome::Exit) return OptionsOutcome::Exit;
  if (checkStyle(options, exitStatus, err) == OptionsOutcome::Exit) return OptionsOutcome::Exit;
  if (checkFormat(options, exitStatus, err) == OptionsOutcome::Exit) return OptionsOutcome::Exit;
  if (checkDiffReport(options, exitStatus, err) == OptionsOutcome::Exit) return OptionsOutcome::Exit;
  // Last, so a run with --all has passed every general check before its pattern is examined; by
  // now --site and the reports cannot be combined with it.
  return options.allCircuits ? checkAll(options, exitStatus, err) : OptionsOutcome::Run;
}
