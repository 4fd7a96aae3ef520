/*
 * Adds link annotations to a finished PDF by appending to it, leaving the bytes already there
 * untouched. addPdfLinks reads the numbers it needs from the last trailer and the page list,
 * gathers new objects and their offsets in an Update, and then writes them with a cross-reference
 * section and a trailer that points back to the old one. `pdf` changes only in the last two steps,
 * so a failure before them leaves it whole.
 */
#include "render/pdf_links.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// The number after `key` in `text` from `from` on, or -1.
long numberAfter(std::string_view text, std::string_view key, std::size_t from = 0) {
  // With `from` at npos nothing is found, so a missing trailer gives -1.
  const std::size_t at = text.find(key, from);
  if (at == std::string_view::npos) return -1;
  return std::strtol(std::string(text.substr(at + key.size(), 24)).c_str(), nullptr, 10);
}

// The page objects, from the /Kids of the document's /Pages, in page order.
std::vector<long> pageObjects(std::string_view pdf) {
  std::vector<long> pages;
  const std::size_t pagesAt = pdf.find("/Type /Pages");
  if (pagesAt == std::string_view::npos) return pages;
  const std::size_t kids = pdf.find("/Kids [", pagesAt), end = pdf.find(']', kids);
  if (kids == std::string_view::npos || end == std::string_view::npos) return pages;
  const std::string list(pdf.substr(kids + 7, end - kids - 7));
  const char* p = list.c_str();
  // For "4 0 R 9 0 R" the first pass takes 4 and steps over its generation and R, and the next
  // takes 9; the loop ends where strtol finds no number.
  for (char* next = nullptr;; p = next) {
    const long object = std::strtol(p, &next, 10);
    if (next == p) break;
    pages.push_back(object);
    std::strtol(next, &next, 10);  // the generation
    while (*next == ' ' || *next == 'R') ++next;
  }
  return pages;
}

// The dictionary of object `number` ("<< ... >>" before its endobj), or empty.
std::string_view objectBody(std::string_view pdf, long number) {
  // The newline in front keeps object 2 from being found inside "12 0 obj".
  const std::string head = "\n" + std::to_string(number) + " 0 obj\n";
  const std::size_t at = pdf.find(head);
  if (at == std::string_view::npos) return {};
  const std::size_t start = at + head.size(), end = pdf.find("endobj", start);
  if (end == std::string_view::npos) return {};
  std::string_view body = pdf.substr(start, end - start);
  while (!body.empty() && (body.back() == '\n' || body.back() == ' ')) body.remove_suffix(1);
  return body.starts_with("<<") ? body : std::string_view();
}

std::string annotation(const PdfLinkBox& box, double height, long targetPage, double targetHeight) {
  char text[300];
  // PDF measures y upwards from the page's foot, so a box from 10 to 30 below the top of a page
  // 800 high spans 770 to 790.
  std::snprintf(text, sizeof text,
                "<< /Type /Annot /Subtype /Link /Rect [ %g %g %g %g ] /Border [ 0 0 0 ] /Dest [ %ld 0 R /XYZ 0 %g "
                "0 ] >>",
                box.x0, height - box.y1, box.x1, height - box.y0, targetPage, targetHeight);
  return text;
}

struct Update {
  std::string objects;
  std::vector<std::pair<long, std::size_t>> offsets;  // object, offset in the whole file
};

void addObject(Update& update, std::size_t base, long number, const std::string& body) {
  // The offset is taken before the text grows: with base 1000 and 150 bytes gathered, the object
  // starts at 1150.
  update.offsets.push_back({number, base + update.objects.size()});
  update.objects += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
}

}  // namespace

bool addPdfLinks(std::string& pdf, const std::vector<std::vector<PdfLinkBox>>& links,
                 const std::vector<double>& pageHeights, std::string& error) {
  const std::size_t trailer = pdf.rfind("trailer");
  const long size = numberAfter(pdf, "/Size ", trailer), root = numberAfter(pdf, "/Root ", trailer);
  const long info = numberAfter(pdf, "/Info ", trailer), previous = numberAfter(pdf, "startxref\n", trailer);
  const std::vector<long> pages = pageObjects(pdf);
  if (trailer == std::string::npos || size < 1 || root < 1 || previous < 1 || pages.size() != pageHeights.size()) {
    error = "the PDF is not laid out as expected";
    return false;
  }
  Update update;
  const std::size_t base = pdf.size();
  // /Size is one more than the highest object number, so it is the first free one.
  long next = size;
  for (std::size_t page = 0; page < links.size() && page < pages.size(); ++page) {
    std::string annotations;
    for (const PdfLinkBox& box : links[page]) {
      if (box.page < 1 || static_cast<std::size_t>(box.page) > pages.size()) continue;
      annotations += std::to_string(next) + " 0 R ";
      addObject(update, base, next++, annotation(box, pageHeights[page], pages[box.page - 1], pageHeights[box.page - 1]));
    }
    if (annotations.empty()) continue;
    const std::string_view body = objectBody(pdf, pages[page]);
    if (body.empty() || body.find("/Annots") != std::string_view::npos) {
      error = "a page of the PDF is not laid out as expected";
      return false;
    }
    // Written under the page's own number, the new object takes the old one's place for readers;
    // /Annots goes in just behind the opening brackets, which substr(2) drops.
    addObject(update, base, pages[page], "<< /Annots [ " + annotations + "]" + std::string(body.substr(2)));
  }
  if (update.offsets.empty()) return true;
  std::string xref = "xref\n";
  char entry[32];
  for (const auto& [object, offset] : update.offsets) {
    // An entry must be exactly 20 bytes: 10 digits, a space, 5 digits, a space, n, a space and a
    // newline. Each object gets a section of its own, as the numbers need not follow one another.
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    xref += std::to_string(object) + " 1\n" + entry;
  }
  const std::size_t xrefAt = base + update.objects.size();
  xref += "trailer\n<< /Size " + std::to_string(next) + " /Root " + std::to_string(root) + " 0 R";
  if (info > 0) xref += " /Info " + std::to_string(info) + " 0 R";
  xref += " /Prev " + std::to_string(previous) + " >>\nstartxref\n" + std::to_string(xrefAt) + "\n%%EOF\n";
  pdf += update.objects;
  pdf += xref;
  return true;
}
