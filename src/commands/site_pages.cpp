/*
 * Builds the site's pages as strings, writing no file itself. The three public page functions set
 * pageStart and pageEnd around sections made by the helpers: treeList for one file, sheet for a
 * table of several, and the ways, placers, pins, components and texts of one circuit. Plain text
 * is escaped by htmlText as it goes into the page, and addresses go through uriPath first, while
 * the circuit's picture arrives as finished markup. Tree entries, ways, placers and a file's main
 * circuit are indexes into that file's circuits and are used without a range check, so the caller
 * must keep them in step.
 */
#include "commands/site_pages.h"

#include <algorithm>
#include <cstdio>

#include "commands/picture_links.h"

namespace {

// The selectors have to match the classes in the markup below and in the inline picture.
// div.picture is positioned so that the absolute a.instance links are placed relative to it and
// move with it. The origin 0 0 of the zoomed picture is what kZoomScript's arithmetic counts from;
// another origin would make the point under the cursor drift.
constexpr const char* kStyleSheet =
    "body{font-family:sans-serif;margin:1em 2em;color:#111;background:#fff}"
    "a{color:#0645ad}nav{margin-bottom:1em}h1{margin:.2em 0}"
    "figure{margin:1em 0;overflow:auto;border:1px solid #ccc}"
    "div.picture{position:relative;display:inline-block;max-width:100%;vertical-align:top}"
    "div.picture svg,div.picture img{display:block;max-width:100%;height:auto}"
    "a.instance{position:absolute;display:block}a.instance:hover,a.instance:focus{outline:2px solid #0645ad;"
    "background:rgba(6,69,173,.08)}a.instance span{position:absolute;width:1px;height:1px;overflow:hidden;"
    "clip:rect(0 0 0 0)}"
    "table{border-collapse:collapse;margin:.5em 0}th,td{border:1px solid #ccc;padding:.2em .5em;text-align:left;"
    "vertical-align:top}th{background:#eee}td.number{text-align:right}"
    "ul.tree,ul.tree ul{list-style:none;padding-left:1.5em}ul.tree{padding-left:0}"
    "ul.tree li{margin:.4em 0}ul.tree img{display:block;border:1px solid #ccc;background:#fff;margin:.2em 0}"
    "table.sheet img{display:block;border:1px solid #ccc}th[data-sort]{cursor:pointer}"
    ".note{color:#555}"
    "figure.zoom{overflow:hidden;touch-action:none;cursor:grab}figure.zoom div.picture{transform-origin:0 0}";

// Sorts the sheet by a column when its heading is clicked; without it the
// sheet stays in the order of the names, readable as it is.
constexpr const char* kSortScript =
    "document.querySelectorAll('table.sheet th[data-sort]').forEach(function(th,column){"
    "th.addEventListener('click',function(){var body=th.closest('table').tBodies[0];"
    "var rows=Array.prototype.slice.call(body.rows);var down=th.dataset.down!=='1';"
    "rows.sort(function(a,b){var x=a.cells[column].dataset.key,y=b.cells[column].dataset.key;"
    "var n=th.dataset.sort==='number';var d=n?Number(x)-Number(y):x.localeCompare(y);return down?d:-d;});"
    "th.dataset.down=down?'1':'0';rows.forEach(function(r){body.appendChild(r);});});});";

// Zoom (the wheel, a pinch) and pan (a drag) of the circuit's picture, its
// links moving with it; a double click shows it whole again. A click that
// ends a drag follows no link. Without it the picture scrolls in its frame.
// No '<' or '&' in it, so that the page stays well-formed XML.
constexpr const char* kZoomScript =
    "(function(){var f=document.querySelector('figure');if(!f)return;var p=f.querySelector('div.picture');if(!p)return;"
    "f.classList.add('zoom');var s=1,x=0,y=0,down=new Map(),moved=false,travel=0;"
    "function show(){p.style.transform='translate('+x+'px,'+y+'px) scale('+s+')';}"
    "function zoom(cx,cy,k){var r=f.getBoundingClientRect(),n=Math.min(64,Math.max(0.25,s*k));"
    "x=cx-r.left-(cx-r.left-x)*n/s;y=cy-r.top-(cy-r.top-y)*n/s;s=n;show();}"
    "function apart(){var v=Array.from(down.values());return v.length>1?{d:Math.hypot(v[0].x-v[1].x,"
    "v[0].y-v[1].y),x:(v[0].x+v[1].x)/2,y:(v[0].y+v[1].y)/2}:null;}"
    "f.addEventListener('wheel',function(e){e.preventDefault();"
    "var d=e.deltaY*(e.deltaMode===1?16:e.deltaMode===2?400:1);zoom(e.clientX,e.clientY,Math.exp(-d/500));},"
    "{passive:false});"
    "f.addEventListener('pointerdown',function(e){if(down.size===0){moved=false;travel=0;}"
    "down.set(e.pointerId,{x:e.clientX,y:e.clientY});});"
    "window.addEventListener('pointermove',function(e){var last=down.get(e.pointerId);if(!last)return;"
    "var before=apart();down.set(e.pointerId,{x:e.clientX,y:e.clientY});var after=apart();"
    "if(before){x+=after.x-before.x;y+=after.y-before.y;moved=true;"
    "if(before.d>0)zoom(after.x,after.y,after.d/before.d);else show();return;}"
    "var dx=e.clientX-last.x,dy=e.clientY-last.y;travel+=Math.abs(dx)+Math.abs(dy);if(travel>4)moved=true;"
    "x+=dx;y+=dy;show();});"
    "['pointerup','pointercancel'].forEach(function(t){window.addEventListener(t,function(e){"
    "down.delete(e.pointerId);});});"
    "f.addEventListener('click',function(e){if(moved){e.preventDefault();e.stopPropagation();moved=false;}},true);"
    "f.addEventListener('dragstart',function(e){e.preventDefault();});"
    "f.addEventListener('dblclick',function(){s=1;x=0;y=0;show();});})();";

// Takes the title as plain text and escapes it here, so a caller that escaped it already would
// show the references themselves. The body is left open for pageEnd to close, and empty elements
// end in "/>" to keep the page well-formed as XML.
std::string pageStart(const std::string& title) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n<title>" +
         htmlText(title) + "</title>\n<style>" + kStyleSheet + "</style>\n</head>\n<body>\n";
}

// Closes the body and html that pageStart opened, so it comes last on each page. The style name
// goes in as it stands and must hold no markup characters.
std::string pageEnd(const char* styleName) {
  return std::string("<p class=\"note\">Drawn by velvis in the ") + styleName + " style.</p>\n</body>\n</html>\n";
}

// Escapes both arguments, so the text comes in plain. The address must already be a valid URI:
// escaping for HTML does not encode spaces or other characters, which is why callers pass names
// through uriPath first.
std::string htmlLink(const std::string& address, const std::string& text) {
  return "<a href=\"" + htmlText(address) + "\">" + htmlText(text) + "</a>";
}

// "a/b.circ" gives "b.circ"; a path without '/' is returned whole.
std::string baseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A picture shown small: at most 240 x 160 pixels, its shape kept.
std::string thumbnail(const std::string& source, const SiteCircuit& circuit) {
  // The 1.0 keeps a small picture from being enlarged, and the smaller of the other two ratios
  // keeps both sides within bounds: 960 x 320 gives 0.25 and 0.5, so 0.25 and a thumbnail of 240 x
  // 80. A size of 0 counts as 1 to avoid dividing by zero.
  const double scale = std::min({1.0, 240.0 / std::max(circuit.width, 1), 160.0 / std::max(circuit.height, 1)});
  // The cast cuts fractions off, so a long thin picture could lose a side: 4800 x 10 scales to a
  // height of 0.5, cut to 0. At least one pixel is kept.
  const int width = std::max(1, static_cast<int>(circuit.width * scale));
  const int height = std::max(1, static_cast<int>(circuit.height * scale));
  return "<img src=\"" + htmlText(uriPath(source)) + "\" width=\"" + std::to_string(width) + "\" height=\"" +
         std::to_string(height) + "\" alt=\"\"/>";
}

// The tree of one file's circuits as nested lists; `prefix` leads from the
// page to the site's top folder.
std::string treeList(const SiteFile& file, const std::string& prefix) {
  std::string out = "<ul class=\"tree\">\n";
  // The depth of the list now open, and below it whether its last item still lacks its closing
  // tag. An item is closed only when the next entry is known, since a nested list has to lie
  // inside the item of the circuit that places it.
  int depth = 0;
  bool open = false;
  for (const CircuitTreeEntry& entry : file.tree) {
    if (entry.depth > depth) {  // the first circuit that the one before places
      // Opens a single list however much deeper the entry is, so the entries must come parents
      // first and go down one level at a time, starting at 0. A jump of two levels would later
      // close more lists than were opened.
      out += "\n<ul>\n";
      depth = entry.depth;
    } else {
      if (open) out += "</li>\n";
      // Each step up closes a list and the item around it. For depths 0, 1, 2, 0 the last entry
      // first closes the item at depth 2, then runs this loop twice, which ends the first
      // circuit's item too, and the new item starts at the top level.
      for (; depth > entry.depth; --depth) out += "</ul>\n</li>\n";
    }
    const SiteCircuit& circuit = file.circuits[entry.circuit];
    // Both pages that show a tree lie beside the files' folders, so they pass an empty prefix.
    const std::string base = prefix + file.folder + "/" + circuit.safe;
    out += "<li>";
    // A circuit shown already, or one placed within itself, gets a plain link without a thumbnail.
    // When both flags are set, the cycle decides the note.
    if (entry.repeated || entry.cycle) {
      out += htmlLink(uriPath(base + ".html"), circuit.name) + " <span class=\"note\">" +
             (entry.cycle ? "(placed inside itself)" : "(see above)") + "</span>";
    } else {
      out += "<a href=\"" + htmlText(uriPath(base + ".html")) + "\">" + thumbnail(base + ".svg", circuit) +
             htmlText(circuit.name) + "</a>";
    }
    open = true;
  }
  // The end of the tree closes what is open as a return to depth 0 would. An empty tree leaves an
  // empty list.
  if (open) out += "</li>\n";
  for (; depth > 0; --depth) out += "</ul>\n</li>\n";
  return out + "</ul>\n";
}

std::string fileHeading(const SiteFile& file) {
  std::string out = "<h1>" + htmlText(baseName(file.path)) + "</h1>\n<p class=\"note\">" + htmlText(file.path) +
                    ", " + std::to_string(file.circuits.size()) +
                    (file.circuits.size() == 1 ? " circuit" : " circuits") + "</p>\n";
  // A problem does not replace the tree: a file whose XML broke off still lists the circuits it
  // has.
  if (!file.problem.empty()) out += "<p><strong>" + htmlText(file.problem) + "</strong></p>\n";
  return out;
}

// data-key is what kSortScript compares; it holds bare digits because the script turns it into a
// number.
std::string numberCell(long long value) {
  return "<td class=\"number\" data-key=\"" + std::to_string(value) + "\">" + std::to_string(value) + "</td>";
}

// The cells must keep the order of the headings in sheet(): kSortScript uses a heading's position
// as the index of the cell to compare, so a column added to one has to be added to the other.
std::string sheetRow(const SiteFile& file) {
  std::string out = "<tr><td data-key=\"" + htmlText(file.path) + "\">" +
                    htmlLink(uriPath(file.folder + ".html"), file.path) + "</td>";
  // Without a main circuit the cell tells why, and its empty key sorts the row before the named
  // circuits on the first click, which sorts upwards.
  if (file.main < 0) {
    out += "<td data-key=\"\">" + htmlText(file.problem.empty() ? "no circuit" : file.problem) + "</td>";
  } else {
    const SiteCircuit& main = file.circuits[file.main];
    const std::string base = file.folder + "/" + main.safe;
    out += "<td data-key=\"" + htmlText(main.name) + "\"><a href=\"" + htmlText(uriPath(base + ".html")) + "\">" +
           thumbnail(base + ".svg", main) + htmlText(main.name) + "</a></td>";
  }
  out += numberCell(static_cast<long long>(file.circuits.size())) + numberCell(file.components) +
         numberCell(file.wires) + numberCell(file.inputs) + numberCell(file.outputs);
  return out + "</tr>\n";
}

std::string sheet(const std::vector<SiteFile>& files) {
  std::vector<const SiteFile*> sorted;
  for (const SiteFile& file : files) sorted.push_back(&file);
  // Sorts pointers, so the caller's files are neither copied nor reordered. Paths compare by
  // bytes, which puts "B.circ" before "a.circ"; files with equal paths keep the order given.
  std::stable_sort(sorted.begin(), sorted.end(), [](const SiteFile* a, const SiteFile* b) { return a->path < b->path; });
  std::string out = "<h1>" + std::to_string(files.size()) + " circuit files</h1>\n"
                    "<table class=\"sheet\">\n<thead><tr><th data-sort=\"text\">File</th>"
                    "<th data-sort=\"text\">Main circuit</th><th data-sort=\"number\">Circuits</th>"
                    "<th data-sort=\"number\">Components</th><th data-sort=\"number\">Wires</th>"
                    "<th data-sort=\"number\">Inputs</th><th data-sort=\"number\">Outputs</th></tr></thead>\n<tbody>\n";
  for (const SiteFile* file : sorted) out += sheetRow(*file);
  // The script follows the table because it looks for the headings as soon as it runs.
  return out + "</tbody>\n</table>\n<p class=\"note\">The counts are the main circuit's.</p>\n<script>" +
         kSortScript + "</script>\n";
}

}  // namespace

// An empty name would leave a link with no text to click.
std::string shownName(const std::string& name) { return name.empty() ? "(no name)" : name; }

// Both kinds of quotes are covered, so the result fits attribute values as well as text. Other
// bytes pass unchanged, which keeps UTF-8 sequences whole. Applied twice, it would turn "&" into
// "&amp;amp;", so text is escaped once, where it enters the markup.
std::string htmlText(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string siteIndexPage(const std::vector<SiteFile>& files, const char* styleName) {
  // Only exactly one file gives the tree; an empty list gives a sheet with no rows. The circuit
  // pages link to the file's own page in either case, so that page is needed for a single file
  // too.
  if (files.size() == 1) {
    return pageStart(baseName(files[0].path)) + fileHeading(files[0]) + treeList(files[0], "") + pageEnd(styleName);
  }
  return pageStart("Circuit files") + sheet(files) + pageEnd(styleName);
}

// Lies in the same folder as index.html, hence the link without "../".
std::string filePage(const SiteFile& file, const char* styleName) {
  return pageStart(baseName(file.path)) + "<nav>" + htmlLink("index.html", "All files") + "</nav>\n" + fileHeading(file) +
         treeList(file, "") + pageEnd(styleName);
}

namespace {

// The address has no folder, so it works only from a page inside the file's own folder, as the
// circuit pages are.
std::string circuitLink(const SiteFile& file, int index) {
  const SiteCircuit& circuit = file.circuits[index];
  return htmlLink(uriPath(circuit.safe + ".html"), circuit.name);
}

// The ways down to the circuit, each a line from a root to the circuit itself.
std::string waysSection(const SiteFile& file, int index, const CircuitPageParts& parts) {
  // A single way of one circuit means that the circuit is itself a root, and the section would say
  // nothing.
  if (parts.ways.empty() || (parts.ways.size() == 1 && parts.ways[0].size() == 1)) return "";
  std::string out = "<p>Reached from the top:</p>\n<ul class=\"ways\">\n";
  for (const std::vector<int>& way : parts.ways) {
    out += "<li>";
    for (std::size_t i = 0; i < way.size(); ++i) {
      if (i > 0) out += " &#8250; ";
      // Only the last step is bold, and only when it is this page's circuit; the other steps are
      // links.
      out += way[i] == index && i + 1 == way.size() ? "<strong>" + htmlText(file.circuits[index].name) + "</strong>"
                                                      : circuitLink(file, way[i]);
    }
    out += "</li>\n";
  }
  return out + "</ul>\n";
}

std::string placersSection(const SiteFile& file, const CircuitPageParts& parts) {
  if (parts.placers.empty()) return "<h2>Placed by</h2>\n<p>No circuit of this file places it.</p>\n";
  std::string out = "<h2>Placed by</h2>\n<ul>\n";
  for (const int placer : parts.placers) out += "<li>" + circuitLink(file, placer) + "</li>\n";
  return out + "</ul>\n";
}

std::string location(FilePoint point) {
  return "(" + std::to_string(point.x) + ", " + std::to_string(point.y) + ")";
}

std::string pinsSection(const InventoryCircuit& circuit) {
  if (circuit.pins.empty()) return "<h2>Pins</h2>\n<p>None.</p>\n";
  std::string out = "<h2>Pins</h2>\n<table>\n<thead><tr><th>Label</th><th>Direction</th><th>Width</th><th>Side</th>"
                    "<th>Location</th></tr></thead>\n<tbody>\n";
  for (const InventoryPin& pin : circuit.pins) {
    out += "<tr><td>" + htmlText(pin.label) + "</td><td>" + (pin.output ? "output" : "input") +
           "</td><td class=\"number\">" + std::to_string(pin.width) + "</td><td>" + pinSideName(pin.side) + "</td><td>" +
           location(pin.loc) + "</td></tr>\n";
  }
  return out + "</tbody>\n</table>\n";
}

// The first circuit of that name wins when several share it; -1 when none has it.
int circuitNamed(const SiteFile& file, const std::string& name) {
  for (std::size_t i = 0; i < file.circuits.size(); ++i) {
    if (file.circuits[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

std::string componentsSection(const SiteFile& file, const InventoryCircuit& circuit) {
  if (circuit.components.empty()) return "<h2>Components</h2>\n<p>None.</p>\n";
  std::string out = "<h2>Components</h2>\n<table>\n<thead><tr><th>Kind</th><th>Library</th><th>Label</th>"
                    "<th>Width</th><th>Facing</th><th>Location</th></tr></thead>\n<tbody>\n";
  for (const InventoryComponent& component : circuit.components) {
    // A component with a library is never looked up, even if a circuit here has the same name. One
    // without a library that matches a circuit becomes a link marked "this file"; one that matches
    // none stays plain text with an empty library cell.
    const int placed = component.lib ? -1 : circuitNamed(file, component.kind);
    out += "<tr><td>" + (placed >= 0 ? circuitLink(file, placed) : htmlText(component.kind)) + "</td><td>" +
           htmlText(component.lib.value_or(placed >= 0 ? "this file" : "")) + "</td><td>" + htmlText(component.label) +
           "</td><td class=\"number\">" + (component.width ? std::to_string(*component.width) : "") + "</td><td>" +
           htmlText(component.facing) + "</td><td>" + location(component.loc) + "</td></tr>\n";
  }
  return out + "</tbody>\n</table>\n";
}

// Leaves out its heading too when there are no texts, unlike the pins and components, which say
// "None."
std::string textsSection(const CircuitPageParts& parts) {
  if (parts.texts.empty()) return "";
  std::string out = "<h2>Texts</h2>\n<ul>\n";
  for (const std::string& text : parts.texts) out += "<li>" + htmlText(text) + "</li>\n";
  return out + "</ul>\n";
}

}  // namespace

std::string circuitPage(const SiteFile& file, int index, const CircuitPageParts& parts, const char* styleName) {
  const SiteCircuit& circuit = file.circuits[index];
  std::string out = pageStart(circuit.name + " - " + baseName(file.path));
  // This page lies one folder below the index and the file's page, so both links climb with "../".
  out += "<nav>" + htmlLink("../index.html", "All files") + " &#8250; " +
         htmlLink("../" + uriPath(file.folder + ".html"), baseName(file.path)) + " &#8250; " + htmlText(circuit.name) +
         "</nav>\n<h1>" + htmlText(circuit.name) + "</h1>\n";
  out += waysSection(file, index, parts);
  const std::string base = uriPath(circuit.safe);
  // The picture is markup and goes in unescaped; htmlText would show its source instead.
  out += "<p>The picture as " + htmlLink(base + ".png", "PNG") + ", " + htmlLink(base + ".svg", "SVG") + " or " +
         htmlLink(base + ".pdf", "PDF") + ".</p>\n<figure>\n" + parts.picture + "</figure>\n";
  // Placed after the figure because the script searches for it at once; with no picture there is
  // nothing to zoom.
  if (!parts.picture.empty()) out += std::string("<script>") + kZoomScript + "</script>\n";
  out += placersSection(file, parts);
  // Without an inventory both sections are left out, rather than saying "None." of a circuit whose
  // parts are unknown.
  if (parts.inventory != nullptr) out += pinsSection(*parts.inventory) + componentsSection(file, *parts.inventory);
  out += textsSection(parts);
  return out + pageEnd(styleName);
}
