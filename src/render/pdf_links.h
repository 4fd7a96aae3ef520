#pragma once

#include <string>
#include <vector>

// Link annotations added to a PDF document that cairo wrote, as an
// incremental update at its end: a new version of each page that links, its
// annotations, and a cross-reference section for them. (cairo's own link
// tags leave the annotations without a target and point them at an object
// that is never written.)

// A box of a page, in points from the page's top left corner, that leads to
// the top of page `page` (from 1).
struct PdfLinkBox {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int page = 1;
};

// Appends the links of each page (`links[i]` for page i + 1) to `pdf`, whose
// pages are `pageHeights` points high. False, with the reason in `error` and
// `pdf` as it was, when the document is not laid out as cairo writes it.
bool addPdfLinks(std::string& pdf, const std::vector<std::vector<PdfLinkBox>>& links,
                 const std::vector<double>& pageHeights, std::string& error);
