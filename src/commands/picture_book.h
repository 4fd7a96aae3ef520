#pragma once

// `velvis --all --snapshot book.pdf FILE`: every circuit of the file as a page
// of one PDF document, in file order, in either style; each instance of a
// circuit links to that circuit's page, and the outline lists the circuits as
// the tree of what places what.

#include <cstdint>
#include <string>
#include <vector>

#include <span>

#include "commands/command_run.h"
#include "model/model.h"
#include "render/render.h"
#include "viewer/run_outcome.h"

// Whether a --all pattern asks for one document: a .pdf path (in any case)
// without %c or %n.
bool isBookPattern(const char* pattern);

// The run in the classic style: the screens of --all, each a page.
RunOutcome runClassicBook(Options& options, CommandContext& context);

// The editor style's book of `file`, read with every circuit in detail.
RunOutcome writeEditorBook(const Options& options, const ModelFile& file, std::FILE* console);

// A page of a book of pictures drawn as pixels, and its entry of the outline.
struct PixelBookPage {
  std::string title;
  ScreenSize size;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, a row after the other
};

// One PDF of `pages` in their order at `path` (the default 640 x 350 screen
// on a 640 x 480 page, as in the classic book), the outline an entry per
// page; written whole or not at all. False when it cannot be, said on stderr.
bool writePixelBook(const std::vector<PixelBookPage>& pages, const char* path, const char* circuitFile);

// One PDF of `pages` with `outline` at `path`, whole or not at all, never over
// `circuitFile`. False when it cannot be, said on stderr.
bool writePdfPages(std::span<const PdfPage> pages, std::span<const PdfOutlineEntry> outline, const char* path,
                   const char* circuitFile);
