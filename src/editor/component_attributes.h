#pragma once

// The attributes of a component as the editor reads them, with the editor's
// default where the file has none or a value it would not take.

#include <string>
#include <string_view>

#include "editor/component_rule.h"
#include "model/model.h"
#include "render/drawing.h"
#include "render/font.h"

// "east", "west", "north", "south"; anything else is `fallback`.
Facing facingAttribute(const ModelComponent& component, Facing fallback = Facing::East);
Facing parseFacing(std::string_view text, Facing fallback);

// A decimal attribute such as "inputs", "size" or "select"; `fallback` when
// missing or not a number in [minimum, maximum].
int integerAttribute(const ModelComponent& component, std::string_view name, int fallback, int minimum, int maximum);

// A bit width ("width", "incoming", ...): 1 to 32, else `fallback`.
int widthAttribute(const ModelComponent& component, std::string_view name = "width", int fallback = 1);

// "true" or "false"; `fallback` otherwise.
bool booleanAttribute(const ModelComponent& component, std::string_view name, bool fallback);

// The text of an attribute, or `fallback` when missing.
std::string_view textAttribute(const ModelComponent& component, std::string_view name, std::string_view fallback = {});

// The font of an attribute ("labelfont", "font"), or the editor's default
// label font, SansSerif plain 12.
FontSpec fontAttribute(const ModelComponent& component, std::string_view name = "labelfont");

// A point moved by (dx, dy) given for a component facing east, turned about
// `origin` to `facing` as the editor turns components: north is east turned
// a quarter counter-clockwise, so east's (dx, dy) becomes (dy, -dx).
Point turnedPoint(Point origin, double dx, double dy, Facing facing);
Box turnedBox(Point origin, Box eastBox, Facing facing);
// The quarter turns (counter-clockwise) from east to `facing`, for a text
// that the editor turns with its component.
int quarterTurnsOf(Facing facing);

// Where the editor puts a component's label (`labelloc`): north, south, east,
// west or centre of the component's body; `fallback` without the attribute.
enum class LabelPlace { North, South, East, West, Centre };
LabelPlace labelPlaceAttribute(const ModelComponent& component, LabelPlace fallback);

// Draws the component's `label` (nothing when it is empty) in its `labelfont`
// with its anchor at `anchor`, and returns the box of the text (advance by
// ascent and descent), empty (x0 > x1) when there is no label.
Box drawLabel(const ModelComponent& component, Point anchor, HAlign h, VAlign v, Drawing& drawing);

// Where and how a label beside `body` is anchored as most components place
// it: north, centred with its foot `gap` above the body; south, centred with
// its top `gap` below; east and west, centred on the body's middle row, `gap`
// away; centre, in the middle.
struct LabelAnchor {
  Point at;
  HAlign h;
  VAlign v;
};
LabelAnchor labelAnchorBeside(Box body, LabelPlace place, double gap);

// Draws the label at labelAnchorBeside and returns its box as drawLabel does.
Box drawLabelBeside(const ModelComponent& component, Box body, LabelPlace place, double gap, Drawing& drawing);

// A box holding the box (advance by ascent and descent) of `utf8` in `font`
// anchored at `anchor` however it is aligned, with 2 units to spare on every
// side for the rounding of where it starts, found without measuring the
// text: its advance is at most its bytes (a character takes one at least,
// and each byte of a malformed sequence is drawn as one character) times the
// font's widest glyph. Empty (x0 > x1) for no text. For the bounds of a
// component that lies far off the screen (EditorContext::boundsLabels).
Box textBoundAt(const FontSpec& font, std::string_view utf8, Point anchor);

// The widest advance in `font` of the ASCII `characters`, each measured
// alone: a text of n of them measures no wider than n times it.
double widestOf(const FontSpec& font, std::string_view characters);

// textBoundAt for the component's `label` in its `labelfont`.
Box labelBoundAt(const ModelComponent& component, Point anchor);

// The union of two boxes, an empty box (x0 > x1) taking no part.
Box unitedBox(Box a, Box b);
inline constexpr Box kEmptyBox{1, 1, 0, 0};

// The editor's printer colours.
inline constexpr Colour kInk{0, 0, 0};
inline constexpr Colour kWhite{255, 255, 255};
inline constexpr Colour kGrey{128, 128, 128};        // #808080: small labels, notches
inline constexpr Colour kLightGrey{192, 192, 192};   // #c0c0c0
inline constexpr Colour kSegmentOff{64, 64, 64};     // #404040
inline constexpr Colour kMismatch{255, 123, 0};      // #ff7b00: a wire whose ends disagree on the width
