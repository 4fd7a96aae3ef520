#pragma once

// The classic screens of every circuit of a file, as --all draws them, kept
// for a document of them all (a PDF's pages, a site's pictures), with where
// each instance of a circuit shows on them.

#include <cstdint>
#include <string>
#include <vector>

#include "commands/command_run.h"
#include "graphics/svg.h"
#include "model/model.h"
#include "render/drawing.h"
#include "viewer/run_outcome.h"

struct ClassicScreens {
  std::vector<int> positions;           // of the circuits drawn, in file order
  std::vector<std::string> names;
  std::vector<ScrollOffset> origins;    // the file point at each screen's top left pixel
  std::vector<ScreenSize> sizes;
  std::vector<std::vector<std::uint32_t>> pixels;  // 0x00RRGGBB, a row after the other
  std::vector<std::string> svgs;        // with `withPictures`: each screen as SVG
  std::vector<std::string> pngs;        // and as PNG (empty when it could not be made)
};

// Draws every circuit of `circuitFile` with the options' screen and keys
// into `screens`, each line of --all kept back (the console null meanwhile).
// Done, FileUnreadable, or PictureFailed when some circuit could not be drawn
// (said on stderr).
RunOutcome drawClassicScreens(Options& options, CommandContext& context, const char* circuitFile, bool withPictures,
                              ClassicScreens& screens);

// Per screen, a link over each instance of a circuit of `file` (the file
// read as XML), where the screen draws it: the box of the catalogue's row
// for its name, or the circle of a kind the catalogue does not know.
std::vector<std::vector<DrawLink>> classicLinks(const ModelFile& file, const ClassicScreens& screens);

// The links over the instances of circuit `index` of `file`, in file units.
std::vector<DrawLink> classicCircuitLinks(const ModelFile& file, std::size_t index);

// `links` on a classic screen whose top left pixel shows `origin`, each to
// its address (none where that is empty), as the SVG picture's boxes.
std::vector<SvgLink> classicSvgLinks(const std::vector<DrawLink>& links, ScrollOffset origin,
                                     const std::vector<std::string>& addresses);
