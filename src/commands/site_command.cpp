#include "commands/site_command.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "commands/all_circuits.h"
#include "commands/circuit_tree.h"
#include "commands/classic_screens.h"
#include "commands/editor_picture.h"
#include "commands/picture_links.h"
#include "commands/site_files.h"
#include "commands/site_folders.h"
#include "commands/site_pages.h"
#include "commands/view_command.h"
#include "editor/circuit_drawing.h"
#include "inventory/inventory.h"
#include "model/model_reader.h"
#include "platform/quit_signals.h"
#include "render/render.h"

namespace {

// How many ways down to a circuit its page lists at most.
constexpr std::size_t kWaysShown = 12;

struct SiteRun {
  Options& options;
  SiteFolder folder;
  PictureNames folders;  // of the files; "index" is taken: index.html is the site's own
  std::vector<SiteFile> files;
  int unreadable = 0;
};

const char* styleName(const Options& options) {
  return options.style == DrawingStyle::Classic ? "classic" : "editor";
}

std::vector<std::string> textsOf(const ModelFile& file, const ModelCircuit& circuit) {
  std::vector<std::string> texts;
  for (const ModelComponent& component : circuit.components) {
    const ModelLibrary* library = libraryOf(file, component);
    if (component.name != "Text" || library == nullptr || library->desc != "#Base") continue;
    if (const std::string_view* text = findAttribute(component.attributes, "text"); text && !text->empty()) {
      texts.push_back(std::string(*text));
    }
  }
  return texts;
}

// The SVG markup for the page: the document without its XML declaration,
// its links (the page lays its own over it) and the unit of its size.
std::string inlineSvg(const std::string& svg) {
  const std::size_t start = svg.find("<svg");
  if (start == std::string::npos) return std::string();
  std::string markup = svg.substr(start);
  const std::size_t headEnd = markup.find('>');
  for (const char* attribute : {" width=\"", " height=\""}) {
    const std::size_t at = markup.find(attribute);
    if (at == std::string::npos || at > headEnd) continue;
    const std::size_t unit = markup.find("px\"", at);
    if (unit != std::string::npos && unit < headEnd) markup.erase(unit, 2);
  }
  const std::size_t links = markup.find("<a xlink:href=");
  if (links != std::string::npos) markup.erase(links, markup.rfind("</svg>") - links);
  return markup;
}

// The links of the page's picture: a box over each instance, placed in
// hundredths of the picture so that they stay on it at any size.
std::string instanceLinks(const Drawing& drawing, const std::vector<std::string>& addresses, const RenderView& view) {
  std::string out;
  char place[160];
  for (std::size_t i = 0; i < drawing.links.size() && i < addresses.size(); ++i) {
    if (addresses[i].empty()) continue;
    const Box& box = drawing.links[i].box;
    std::snprintf(place, sizeof place, "left:%.3f%%;top:%.3f%%;width:%.3f%%;height:%.3f%%",
                  100 * (box.x0 - view.originX) / view.width, 100 * (box.y0 - view.originY) / view.height,
                  100 * (box.x1 - box.x0) / view.width, 100 * (box.y1 - box.y0) / view.height);
    out += "<a class=\"instance\" href=\"" + htmlText(addresses[i]) + "\" style=\"" + place + "\" title=\"" +
           htmlText(shownName(drawing.links[i].circuit)) + "\"><span>" + htmlText(shownName(drawing.links[i].circuit)) +
           "</span></a>\n";
  }
  return out;
}

// A circuit's pictures, in either style, and what its page shows of them.
struct SitePictures {
  bool drawn = false;
  std::string svg, png, pdf;
  int width = 0, height = 0;  // of the SVG, in pixels
  Drawing links;              // its instances' links, in file units
  RenderView view;            // where the links lie on the SVG
};

// The editor's pictures of circuit `i`: the SVG links each instance to its
// circuit's page (`pages`, by the first circuit of each name), as the page does.
void drawEditorPictures(const SiteRun& run, const char* path, const ModelFile& model, std::size_t i,
                        const std::vector<std::string>& safe, const std::unordered_map<std::string, std::string>& pages,
                        LibraryFiles& libraries, SitePictures& out) {
  CircuitPicture picture;
  drawCircuit(model, model.circuits[i], run.options.editor, libraries, picture);
  out.view = exportView(picture.bounds, 1);
  out.view.antialias = run.options.antialias;
  RenderView pngView = exportView(picture.bounds, run.options.scale);
  pngView.antialias = run.options.antialias;
  const std::vector<std::string> addresses = linkAddresses(picture.drawing, pages, safe[i]);
  std::string error;
  out.drawn = renderLinkedSvg(picture.drawing, out.view, addresses, out.svg, error) &&
              renderPdf(picture.drawing, out.view, out.pdf, error) && renderPng(picture.drawing, pngView, out.png, error);
  if (!out.drawn) std::fprintf(stderr, "velvis: cannot draw '%s' of '%s': %s\n", model.circuits[i].name.c_str(), path, error.c_str());
  out.width = out.view.width;
  out.height = out.view.height;
  out.links.links = std::move(picture.drawing.links);
}

// The editor's pictures of every circuit, on `threads` threads: the circuits
// share nothing but the file read, each thread reads its own libraries.
std::vector<SitePictures> editorPictures(const SiteRun& run, const char* path, const ModelFile& model,
                                         const std::vector<std::string>& safe,
                                         const std::unordered_map<std::string, std::string>& pages, std::size_t threads) {
  std::vector<SitePictures> pictures(model.circuits.size());
  std::atomic<std::size_t> next = 0;
  const auto drawSome = [&] {
    LibraryFiles libraries;
    libraries.folder = folderOf(path);
    for (std::size_t i = next++; i < pictures.size(); i = next++) {
      drawEditorPictures(run, path, model, i, safe, pages, libraries, pictures[i]);
    }
  };
  std::vector<std::thread> workers;
  for (std::size_t t = 1; t < std::min(threads, pictures.size()); ++t) {
    workers.emplace_back([&drawSome] {
      keepQuitSignalsAway();
      drawSome();
    });
  }
  drawSome();
  for (std::thread& worker : workers) worker.join();
  return pictures;
}

// The classic screens of every circuit, fitted: the PNG and SVG of each
// screen, the SVG linking each instance to its circuit's page as the
// editor's does, and a PDF page of its pixels.
std::vector<SitePictures> classicPictures(SiteRun& run, CommandContext& context, const char* path,
                                          const ModelFile& model, const std::vector<std::string>& safe,
                                          const std::unordered_map<std::string, std::string>& pages) {
  std::vector<SitePictures> pictures(model.circuits.size());
  ClassicScreens screens;
  drawClassicScreens(run.options, context, path, true, screens);
  const std::vector<std::vector<DrawLink>> links = classicLinks(model, screens);
  for (std::size_t k = 0; k < screens.positions.size(); ++k) {
    const std::size_t index = static_cast<std::size_t>(screens.positions[k]) - 1;
    if (index >= pictures.size()) continue;  // the XML read fewer circuits than the lines
    SitePictures& out = pictures[index];
    out.view.originX = screens.origins[k].x;
    out.view.originY = screens.origins[k].y;
    out.view.width = out.width = screens.sizes[k].width;
    out.view.height = out.height = screens.sizes[k].height;
    out.svg = withSvgLinks(screens.svgs[k], classicSvgLinks(links[k], screens.origins[k],
                                                             linkAddresses(Drawing{{}, links[k]}, pages, safe[index])));
    out.png = screens.pngs[k];
    out.links.links = links[k];
    PdfPage page;
    page.view = out.view;
    page.pixels = screens.pixels[k];
    std::string error;
    out.drawn = !out.png.empty() && !out.svg.empty() && renderPdfBook({&page, 1}, {}, out.pdf, error);
    if (!out.drawn) std::fprintf(stderr, "velvis: cannot draw '%s' of '%s': %s\n", screens.names[k].c_str(), path, error.c_str());
  }
  return pictures;
}

// The counts of the sheet: the main circuit's components, wires and pins.
void countMain(SiteFile& file, const InventoryFile& inventory) {
  if (file.main < 0 || static_cast<std::size_t>(file.main) >= inventory.circuits.size()) return;
  const InventoryCircuit& main = inventory.circuits[file.main];
  file.components = static_cast<long long>(main.components.size());
  file.wires = main.wires.count;
  for (const InventoryPin& pin : main.pins) ++(pin.output ? file.outputs : file.inputs);
}

// A file of the site made ready to be written: its summary for the index,
// and every file of the site it gives, by path relative to the site.
struct PreparedFile {
  SiteFile file;
  bool unreadable = false;
  int failures = 0;  // pictures that could not be drawn
  std::vector<std::pair<std::string, std::string>> outputs;
};

bool readSiteFile(const char* path, ModelFile& model, SiteFile& file) {
  int fileErrno = 0;
  ModelRequest request;
  request.detail = ModelDetail::AllCircuits;
  const ModelReadOutcome outcome = readModelFromFile(path, request, model, fileErrno);
  if (outcome == ModelReadOutcome::Unreadable) {
    file.readable = false;
    file.problem = std::string("It cannot be read: ") + std::strerror(fileErrno);
    std::fprintf(stderr, "velvis: cannot read '%s': %s\n", path, std::strerror(fileErrno));
    return false;
  }
  if (outcome == ModelReadOutcome::BadXml) {
    file.problem = "Its XML breaks off at line " + std::to_string(model.problem.line) + ": " + model.problem.message +
                   "; drawn as far as it is XML.";
    std::fprintf(stderr, "velvis: '%s' line %lld column %lld: %s; drawn as far as it is XML\n", path,
                 static_cast<long long>(model.problem.line), static_cast<long long>(model.problem.column),
                 model.problem.message.c_str());
  }
  return true;
}

CircuitPageParts pageParts(const SiteFile& file, const ModelFile& model, const InventoryFile& inventory,
                           const std::vector<std::vector<int>>& placers, const SitePictures& pictures,
                           const std::unordered_map<std::string, std::string>& pages, std::size_t i, bool classic) {
  CircuitPageParts parts;
  parts.inventory = i < inventory.circuits.size() ? &inventory.circuits[i] : nullptr;
  parts.ways = waysTo(placers, static_cast<int>(i), file.main, kWaysShown);
  parts.placers = placers[i];
  parts.texts = textsOf(model, model.circuits[i]);
  if (!pictures.drawn) return parts;
  const SiteCircuit& circuit = file.circuits[i];
  const std::vector<std::string> addresses = linkAddresses(pictures.links, pages, circuit.safe);
  // The classic SVG carries its own style sheet, which HTML wants in the
  // head: the page shows it as an image instead.
  const std::string picture = classic ? "<img src=\"" + htmlText(uriPath(circuit.safe + ".svg")) + "\" width=\"" +
                                            std::to_string(circuit.width) + "\" height=\"" +
                                            std::to_string(circuit.height) + "\" alt=\"" + htmlText(circuit.name) +
                                            "\"/>\n"
                                      : inlineSvg(pictures.svg);
  parts.picture =
      "<div class=\"picture\">\n" + picture + instanceLinks(pictures.links, addresses, pictures.view) + "</div>\n";
  return parts;
}

// Reads and draws one file, writing nothing, its circuits drawn on `threads`
// threads: in the editor style many files are made ready at once, or the
// circuits of one (the classic screens share the run's context).
void prepareFile(SiteRun& run, CommandContext& context, PreparedFile& prepared, std::size_t threads) {
  SiteFile& file = prepared.file;
  const char* path = file.path.c_str();
  const char* style = styleName(run.options);
  auto model = std::make_unique<ModelFile>();
  if (!readSiteFile(path, *model, file)) {
    prepared.unreadable = true;
    prepared.outputs.push_back({file.folder + ".html", filePage(file, style)});
    return;
  }
  std::vector<std::string> names;
  for (const ModelCircuit& circuit : model->circuits) names.push_back(circuit.name);
  const std::vector<std::string> safe = uniqueSafeNames(names);
  file.tree = circuitTree(*model);
  file.main = file.tree.empty() ? -1 : file.tree.front().circuit;
  std::unordered_map<std::string, std::string> pages;
  for (std::size_t i = 0; i < names.size(); ++i) pages.try_emplace(names[i], safe[i] + ".html");
  const bool classic = run.options.style == DrawingStyle::Classic;
  const std::vector<SitePictures> pictures =
      classic ? classicPictures(run, context, path, *model, safe, pages) : editorPictures(run, path, *model, safe, pages, threads);
  for (std::size_t i = 0; i < names.size(); ++i) {
    file.circuits.push_back({shownName(names[i]), safe[i], pictures[i].width, pictures[i].height});
  }
  const InventoryFile inventory = buildInventory(path, *model);
  countMain(file, inventory);
  const auto placers = placersOfEach(*model);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string base = file.folder + "/" + safe[i];
    if (pictures[i].drawn) {
      prepared.outputs.push_back({base + ".svg", pictures[i].svg});
      prepared.outputs.push_back({base + ".png", pictures[i].png});
      prepared.outputs.push_back({base + ".pdf", pictures[i].pdf});
    } else {
      ++prepared.failures;
    }
    const CircuitPageParts parts = pageParts(file, *model, inventory, placers, pictures[i], pages, i, classic);
    prepared.outputs.push_back({base + ".html", circuitPage(file, static_cast<int>(i), parts, style)});
  }
  prepared.outputs.push_back({file.folder + ".html", filePage(file, style)});
}

// Writes what a file gave, in the order of the command line.
void writePreparedFile(SiteRun& run, PreparedFile& prepared) {
  std::printf("Load \"%s\"\n", prepared.file.path.c_str());
  std::fflush(stdout);
  run.unreadable += prepared.unreadable ? 1 : 0;
  run.folder.failed += prepared.failures;
  const bool hasFolder = !prepared.file.circuits.empty();
  const bool folderMade = !hasFolder || makeSiteSubfolder(run.folder, prepared.file.folder);
  for (const auto& [relative, bytes] : prepared.outputs) {
    if (folderMade || relative.find('/') == std::string::npos) writeSiteFile(run.folder, relative, bytes);
  }
  prepared.outputs.clear();
  run.files.push_back(std::move(prepared.file));
}

// How many files, or circuits of one file, are made ready at once: the
// editor's drawings and pictures share nothing, the classic screens share the context.
std::size_t filesAtOnce(const Options& options) {
  if (options.style == DrawingStyle::Classic) return 1;
  const unsigned cores = std::thread::hardware_concurrency();
  return std::clamp<std::size_t>(cores, 1, 8);
}

// Files made ready on `threads` threads, each taking the next file as it
// is done, and written in the order given as they become ready; a thread
// keeps at most kFilesAhead files ahead of the writing, for the memory.
class FileQueue {
 public:
  static constexpr std::size_t kFilesAhead = 16;

  FileQueue(SiteRun& run, CommandContext& context, std::vector<PreparedFile>& files)
      : run_(run), context_(context), files_(files), ready_(files.size(), false) {}

  void prepareAll(std::size_t threads) {
    std::vector<std::thread> workers;
    for (std::size_t t = 0; t < std::min(threads, files_.size()); ++t) {
      workers.emplace_back([this] {
        keepQuitSignalsAway();  // the written files' temporaries are the writing thread's to remove
        prepareSome();
      });
    }
    writeAll();
    for (std::thread& worker : workers) worker.join();
  }

 private:
  void prepareSome() {
    for (std::size_t i = next_++; i < files_.size(); i = next_++) {
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return i < written_ + kFilesAhead; });
      }
      prepareFile(run_, context_, files_[i], 1);
      std::lock_guard lock(mutex_);
      ready_[i] = true;
      changed_.notify_all();
    }
  }

  void writeAll() {
    for (std::size_t i = 0; i < files_.size(); ++i) {
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return static_cast<bool>(ready_[i]); });
      }
      writePreparedFile(run_, files_[i]);
      std::lock_guard lock(mutex_);
      written_ = i + 1;
      changed_.notify_all();
    }
  }

  SiteRun& run_;
  CommandContext& context_;
  std::vector<PreparedFile>& files_;
  std::vector<bool> ready_;
  std::size_t written_ = 0;
  std::atomic<std::size_t> next_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
};

void addSiteFiles(SiteRun& run, CommandContext& context) {
  const std::vector<const char*>& paths = run.options.siteFiles;
  const std::size_t threads = filesAtOnce(run.options);
  std::error_code unknown;
  const std::vector<std::string> stems = siteFolderStems(paths, std::filesystem::current_path(unknown).string());
  std::vector<PreparedFile> prepared(paths.size());
  for (std::size_t i = 0; i < prepared.size(); ++i) {
    prepared[i].file.path = paths[i];
    prepared[i].file.folder = takePictureName(run.folders, stems[i], 0).safe;
  }
  if (threads > 1 && prepared.size() > 1) {
    FileQueue(run, context, prepared).prepareAll(threads);
    return;
  }
  for (PreparedFile& each : prepared) {
    prepareFile(run, context, each, threads);  // one file: its circuits drawn at once instead
    writePreparedFile(run, each);
  }
}

}  // namespace

RunOutcome runSiteCommand(Options& options, CommandContext& context) {
  if (options.siteFiles.empty()) return runViewCommand(options, context);  // the usage text
  context.console = stdout;
  SiteRun run{options, {options.siteFolder, {}, {}, 0, 0, 0}, {"%c", "", {"index"}, {"index"}, {}}, {}, 0};
  if (!makeSiteFolder(run.folder)) return RunOutcome::PictureFailed;
  // The classic screens show each circuit whole.
  options.fitScreen = true;
  addSiteFiles(run, context);
  writeSiteFile(run.folder, "index.html", siteIndexPage(run.files, styleName(options)));
  // GitHub Pages leaves out names that begin with '_' (a folder of "/tmp/a.circ") unless told.
  writeSiteFile(run.folder, ".nojekyll", "");
  finishSiteFolder(run.folder);
  std::printf("Site \"%s\": %d files written, %d unchanged\n", run.folder.root.c_str(), run.folder.written,
              run.folder.unchanged);
  if (run.unreadable == static_cast<int>(run.files.size())) return RunOutcome::FileUnreadable;
  return run.unreadable > 0 || run.folder.failed > 0 ? RunOutcome::PictureFailed : RunOutcome::Done;
}
