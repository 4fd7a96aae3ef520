/*
 * Reads the arguments once, left to right, and stores what they ask for in the caller's Options.
 * Help, version and mistakes stop the parse at once with an exit status; otherwise the status is
 * left untouched and the caller goes on to the run.
 */
#include "viewer/options.h"

#include <cstring>

const char kHelpText[] =
    "Usage: velvis [options] filename.circ [circuit]\n"
    "\n"
    "Shows one circuit of a Logisim circuit file on a 640 x 350 screen.\n"
    "Without a circuit name, lists the circuits of the file. With one, draws it.\n"
    "\n"
    "Keys:\n"
    "  arrows               scroll by 10 pixels (not above or left of the origin)\n"
    "  Esc                  quit (so does closing the window)\n"
    "  any other key        read the file again and redraw\n"
    "\n"
    "Options:\n"
    "  --snapshot FILE.png  draw without a window and write the screen to FILE.png\n"
    "                       when the run ends\n"
    "  --keys LIST          keys for the key waits, comma-separated: up, down, left,\n"
    "                       right, esc, enter, space, tab, backspace, f1..f10, home,\n"
    "                       end, pgup, pgdn, ins, del, or one printable character;\n"
    "                       without a window, Esc follows the last one\n"
    "  --help               show this text\n"
    "  --version            show the version\n"
    "  --                   end of options\n"
    "\n"
    "Exit status:\n"
    "  0    done, also when the circuit is not in the file\n"
    "  255  no file name\n"
    "  254  the file cannot be opened or read\n"
    "  253  no display for the window (use --snapshot)\n"
    "  2    bad option or key, or a snapshot path that is the circuit file\n"
    "  1    the snapshot could not be written\n";

namespace {

// A negative precision counts as none in printf, so a length of -1 prints all of `detail`; a real
// length cuts one key out of a longer list.
OptionsOutcome fail(int& exitStatus, std::FILE* err, const char* message, const char* detail, int length) {
  std::fprintf(err, "velvis: %s'%.*s'\n", message, length, detail);
  std::fputs("Try 'velvis --help'.\n", err);
  exitStatus = 2;
  return OptionsOutcome::Exit;
}

// The count goes on past the array: after `a b c` it is 3 and c is dropped, so never index by it.
void addPositional(Options& options, const char* argument) {
  if (options.positionalCount < 2) options.positional[options.positionalCount] = argument;
  ++options.positionalCount;
}

}  // namespace

OptionsOutcome parseOptions(int argc, const char* const* argv, Options& options, int& exitStatus,
                            std::FILE* out, std::FILE* err) {
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    // Only two dashes start an option: "-" and "-x" are positional. For an empty argument the
    // first character already decides, so nothing past its end is read.
    if (optionsEnded || argument[0] != '-' || argument[1] != '-') {
      addPositional(options, argument);
    } else if (std::strcmp(argument, "--") == 0) {
      // From here even "--help" is taken as a name.
      optionsEnded = true;
    } else if (std::strcmp(argument, "--help") == 0) {
      std::fputs(kHelpText, out);
      exitStatus = 0;
      return OptionsOutcome::Exit;
    } else if (std::strcmp(argument, "--version") == 0) {
      std::fprintf(out, "velvis %s\n", VELVIS_VERSION);
      exitStatus = 0;
      return OptionsOutcome::Exit;
    } else if (std::strcmp(argument, "--snapshot") == 0 || std::strcmp(argument, "--keys") == 0) {
      if (i + 1 >= argc) return fail(exitStatus, err, "missing value after ", argument, -1);
      // The next argument is the value whatever it looks like: `--snapshot --help` writes to a
      // file named "--help".
      const char* value = argv[++i];
      // Only two names get here, so the first letter after the dashes tells them apart.
      if (argument[2] == 's') {
        options.snapshotPath = value;
        continue;
      }
      const char* bad = nullptr;
      std::size_t badLength = 0;
      if (!parseKeyList(value, options.keys, bad, badLength)) {
        return fail(exitStatus, err, "unknown key in --keys: ", bad, static_cast<int>(badLength));
      }
    } else {
      return fail(exitStatus, err, "unknown option ", argument, -1);
    }
  }
  return OptionsOutcome::Run;
}
