/*
 * Draws every circuit through the headless frontend, keeps the screens in memory, and works out
 * where instances of circuits lie on them. drawClassicScreens passes takeScreen on as a sink,
 * which appends one item to each list in use, so an index means the same screen in all of them.
 * classicLinks goes from a screen's position back to its circuit in the file. The boxes stay in
 * file units until classicSvgLinks subtracts the origin of a screen.
 */
#include "commands/classic_screens.h"

#include <cmath>
#include <cstdio>

#include "commands/all_circuits.h"
#include "commands/circuit_tree.h"
#include "graphics/png.h"
#include "graphics/svg.h"
#include "platform/frontend_choice.h"
#include "schematic/catalogue.h"

namespace {

// The screen as the bytes of its PNG, through a temporary file that the
// system removes; empty when it cannot be made.
std::string pngBytes(const Surface& screen) {
  std::FILE* file = std::tmpfile();
  if (file == nullptr) return {};
  char reason[256];
  std::string bytes;
  // The PNG is written through the descriptor but read back through the stream, so the position
  // must return to the start in between.
  if (writePng(screen, fileno(file), reason, sizeof reason) && std::fseek(file, 0, SEEK_SET) == 0) {
    char buffer[65536];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, got);
  }
  std::fclose(file);
  return bytes;
}

struct Gathering {
  ClassicScreens& screens;
  bool withPictures;
};

// Everything is copied out of `screen`, so what is kept does not depend on the surface after the
// return.
bool takeScreen(void* closure, const Surface& screen, ScrollOffset origin, const std::string& name, int position) {
  auto& gathering = *static_cast<Gathering*>(closure);
  ClassicScreens& screens = gathering.screens;
  screens.positions.push_back(position);
  screens.names.push_back(name);
  screens.origins.push_back(origin);
  screens.sizes.push_back({screen.width, screen.height});
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(screen.width) * screen.height);
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      // The low four bits of a pixel are its palette index, which the mask keeps within 0 to 15.
      pixels[static_cast<std::size_t>(y) * screen.width + x] = kEgaPalette[pixelAt(screen, x, y) & 15];
    }
  }
  screens.pixels.push_back(std::move(pixels));
  if (gathering.withPictures) {
    // A screen without a record adds an empty string, which keeps `svgs` in step with the other
    // lists.
    screens.svgs.push_back(screen.record ? svgDocument(screen, *screen.record, name.c_str()) : std::string());
    screens.pngs.push_back(pngBytes(screen));
  }
  return true;
}

// Where the classic screen shows an instance; false for a row drawn without a box.
bool classicInstanceBox(const ModelComponent& component, Box& box) {
  const double x = component.loc.x, y = component.loc.y;
  const std::string name = std::string(component.name) + "\"";  // as the name field ends in the line
  const CatalogueRow* row = findCatalogueRowAt(name.c_str());
  if (row == nullptr) {
    // The circle of radius 5, 3 rows each way by the screen's aspect.
    box = {x - 5, y - 3, x + 6, y + 4};
    return true;
  }
  if (row->action != ComponentAction::Box) return false;
  // dx and dy lead from the instance's location back to the top left corner, and the 1 takes in
  // the far edge: with x 100, dx 30 and width 30 the box runs from 70 to 101.
  box = {x - row->dx, y - row->dy, x - row->dx + row->width + 1, y - row->dy + row->height + 1};
  return true;
}

}  // namespace

RunOutcome drawClassicScreens(Options& options, CommandContext& context, const char* circuitFile, bool withPictures,
                              ClassicScreens& screens) {
  ViewerState& state = context.state;
  state.schematic.screen = &context.screen;
  MadeFrontend made({FrontendKind::Headless, &options.keys});
  state.frontend = &made.frontend();
  Gathering gathering{screens, withPictures};
  const ScreenSink sink{takeScreen, &gathering, circuitFile};
  // "%n.svg" only tells the screens apart, and has them record what they draw for an SVG.
  const AllCircuitsRequest request = {circuitFile,    withPictures ? "%n.svg" : "%n", options.screenSize, options.fitScreen,
                                      &options.keys,  &context.record,           &sink};
  std::FILE* console = state.console;
  state.console = nullptr;
  const RunOutcome outcome = redrawAllCircuits(state, request);
  // Put back whatever the outcome, as the state belongs to the caller's context.
  state.console = console;
  // Later drawing on this shared screen is then no longer recorded.
  context.screen.record = nullptr;
  return outcome;
}

std::vector<DrawLink> classicCircuitLinks(const ModelFile& file, std::size_t index) {
  std::vector<DrawLink> links;
  if (index >= file.circuits.size()) return links;
  for (const ModelComponent& component : file.circuits[index].components) {
    Box box;
    // An instance needs a location, a circuit of the file by its name, and a box on the screen;
    // the last test also fills `box`.
    if (component.located && placedCircuit(file, component) >= 0 && classicInstanceBox(component, box)) {
      links.push_back({box, std::string(component.name)});
    }
  }
  return links;
}

std::vector<std::vector<DrawLink>> classicLinks(const ModelFile& file, const ClassicScreens& screens) {
  std::vector<std::vector<DrawLink>> links(screens.positions.size());
  for (std::size_t page = 0; page < links.size(); ++page) {
    // Positions count from 1, so position 1 is circuits[0]. A position of 0 would wrap to the
    // largest index, for which classicCircuitLinks returns no links.
    links[page] = classicCircuitLinks(file, static_cast<std::size_t>(screens.positions[page]) - 1);
  }
  return links;
}

std::vector<SvgLink> classicSvgLinks(const std::vector<DrawLink>& links, ScrollOffset origin,
                                     const std::vector<std::string>& addresses) {
  std::vector<SvgLink> boxes;
  // Links and addresses are paired by index; a link beyond the last address is left out.
  for (std::size_t i = 0; i < links.size() && i < addresses.size(); ++i) {
    if (addresses[i].empty()) continue;
    const Box& box = links[i].box;
    // A pixel of the classic screen is a unit of the file.
    const auto x = std::llround(box.x0) - origin.x, y = std::llround(box.y0) - origin.y;
    // The size comes from the box itself and does not depend on the origin: a box from 70 to 101
    // on a screen whose origin is 20 gets x 50 and width 31.
    boxes.push_back({x, y, std::llround(box.x1 - box.x0), std::llround(box.y1 - box.y0), addresses[i], links[i].circuit});
  }
  return boxes;
}
