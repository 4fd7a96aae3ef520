#pragma once

// How a run of the program ended: what every command hands back, and what
// the program alone turns into its exit status (see main), in one place.
enum class RunOutcome {
  Done,             // shown, listed or written; of a comparison, the pictures the same
  PicturesDiffer,   // a comparison whose pictures differ
  PictureFailed,    // a picture (or, with --all, one of them) could not be written
  ScreenFailed,     // the screen could not be made at its size
  ConsoleFailed,    // what the run said never reached standard output
  WatchFailed,      // the file could not be watched
  BadOption,        // an option or its value was refused
  SnapshotRefused,  // the snapshot would take the place of a circuit file
  DoesNotFit,       // the circuit needs a larger screen than can be made
  DiffTrouble,      // a comparison could not be made or written
  NoDisplay,        // the window could not be shown
  FileUnreadable,   // the circuit file could not be opened or read
  NoFileName,       // no circuit file was named: the usage text was shown
  ReportIncomplete,  // --inventory: a file could not be read whole, or lacks the circuit asked for
  ReportFailed,      // --inventory: the report could not be written
  OutputRefused,     // --inventory, --check: the output would take the place of an input file
  RuleBroken,        // --check: some file breaks a rule of the course
  CheckTrouble,      // --check: a bad rules file, or the report could not be written
};
