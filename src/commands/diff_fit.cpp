#include "commands/diff_fit.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "viewer/screen_fit.h"

namespace {

struct SideFit {
  PassOutcome pass;
  bool empty;  // the file lacks the circuit, or it draws nothing and reaches nowhere
  ScreenFit fit;
};

// One file's circuit drawn on the measuring screen and fitted as it would be alone.
SideFit measureSide(ViewerState& side, const char* circuit) {
  SideFit measured{PassOutcome::Finished, true, {}};
  side.requestedCircuit = circuit;
  Surface& measuring = measuringScreen();
  bool found = false;
  measured.pass = runMeasuringPass(side, measuring, found);
  if (measured.pass != PassOutcome::Finished || !found) return measured;
  PixelBox ink;
  const bool inked = findMeasuredInk(measuring, ink);
  measured.fit = fitAroundInk(inked ? &ink : nullptr, side.schematic.reach);
  measured.empty = !inked && measured.fit.check == FitCheck::Fits;
  return measured;
}

// The rectangle that covers both fits, and its own check: too large for a
// screen, or either side past the measured edge or too large itself.
ScreenFit uniteFits(const SideFit& older, const SideFit& newer) {
  if (older.empty && newer.empty) return {FitCheck::Fits, 0, 0, 0, 0};
  if (older.empty || newer.empty) return older.empty ? newer.fit : older.fit;
  const ScreenFit& a = older.fit;
  const ScreenFit& b = newer.fit;
  const long long x0 = std::min(a.x0, b.x0), y0 = std::min(a.y0, b.y0);
  ScreenFit united{FitCheck::Fits, x0, y0, std::max(a.x0 + a.width, b.x0 + b.width) - x0,
                   std::max(a.y0 + a.height, b.y0 + b.height) - y0};
  if (a.check == FitCheck::PastMeasuredEdge || b.check == FitCheck::PastMeasuredEdge) {
    united.check = FitCheck::PastMeasuredEdge;
  } else if (a.check == FitCheck::TooLarge || b.check == FitCheck::TooLarge ||
             united.width > kMaxScreenSide || united.height > kMaxScreenSide ||
             united.width * united.height > kMaxScreenPixels) {
    united.check = FitCheck::TooLarge;
  }
  return united;
}

}  // namespace

DiffFitOutcome fitDiffView(DiffRun& run, const char* circuit) {
  const SideFit older = measureSide(run.older, circuit);
  const SideFit newer = measureSide(run.newer, circuit);
  if (older.pass == PassOutcome::ScreenFailed || newer.pass == PassOutcome::ScreenFailed) {
    std::fflush(run.console);
    std::fprintf(stderr, "velvis: cannot make the screen that measures the circuit: %s\n", std::strerror(ENOMEM));
    return DiffFitOutcome::Trouble;
  }
  // The passes that draw meet the same failure of a file and report it.
  if (older.pass != PassOutcome::Finished || newer.pass != PassOutcome::Finished) return DiffFitOutcome::Placed;
  const ScreenFit united = uniteFits(older, newer);
  if (united.check != FitCheck::Fits) {
    std::fflush(run.console);
    reportDoesNotFit(run.older, united);
    return DiffFitOutcome::DoesNotFit;
  }
  if (older.empty && newer.empty) {
    placeDiffView(run, {{0, 0}, {}, true});
  } else {
    const ScreenSize size = {static_cast<int>(united.width), static_cast<int>(united.height)};
    placeDiffView(run, {fittedOrigin(united), size, false});
  }
  return DiffFitOutcome::Placed;
}
