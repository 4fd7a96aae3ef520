#include "viewer/diff_fit.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "viewer/screen_fit.h"

namespace {

struct SideFit {
  PassOutcome pass;
  ViewRectangle fitted;
  FitCheck check;
};

// One file's circuit drawn on the measuring screen and fitted as it would be
// alone; empty where the file lacks the circuit or it draws nothing.
SideFit measureSide(ViewerState& side, const char* circuit) {
  SideFit measured{PassOutcome::Finished, {{0, 0}, {}, true}, FitCheck::Fits};
  side.requestedCircuit = circuit;
  Surface& measuring = measuringScreen();
  bool found = false;
  measured.pass = runMeasuringPass(side, measuring, found);
  PixelBox ink;
  if (measured.pass != PassOutcome::Finished || !found || !findInk(*measuring.tiles, ink)) return measured;
  const ScreenFit fit = fitAroundInk(&ink);
  // A side too large for a screen makes the union too large as well: the
  // sizes are only clamped to stay representable.
  const auto clampedSide = [](long long length) { return static_cast<int>(std::min<long long>(length, INT32_MAX)); };
  measured.fitted = {fit.origin, {clampedSide(fit.width), clampedSide(fit.height)}, false};
  measured.check = fit.check;
  return measured;
}

// The union's own check: too large for a screen, or past the measured edge
// on either side.
FitCheck checkUnion(const ViewRectangle& united, const SideFit& older, const SideFit& newer) {
  if (!isValidScreenSize(united.size)) return FitCheck::TooLarge;
  if (older.check == FitCheck::PastMeasuredEdge || newer.check == FitCheck::PastMeasuredEdge) {
    return FitCheck::PastMeasuredEdge;
  }
  return FitCheck::Fits;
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
  const ViewRectangle united = uniteViewRectangles(older.fitted, newer.fitted);
  const FitCheck check = checkUnion(united, older, newer);
  if (check != FitCheck::Fits) {
    std::fflush(run.console);
    reportDoesNotFit(run.older, {check, united.origin, united.size.width, united.size.height});
    return DiffFitOutcome::DoesNotFit;
  }
  placeDiffView(run, united);
  return DiffFitOutcome::Placed;
}
