/*
 * Compares two circuits by first turning each one's placed components into candidates, then
 * pairing them in three passes from the strictest match to the loosest. The passes share the
 * `taken` flags, so what one has paired the next ignores, and what stays untaken at the end was
 * added or removed. Wires go another way: they are merged into sorted stretches and the two sorted
 * lists are subtracted from each other. The candidates point into the models, which must outlive
 * the comparison, while components and attributes in the result are copied out as strings.
 */
#include "model/circuit_changes.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace {

// A component of one side, with its kind's library named as the file declares it.
struct Candidate {
  const ModelComponent* component;
  std::string library;
  // Empty both for a component without a label and for one whose label is empty; neither is
  // matched by label.
  std::string label;
  bool taken = false;
};

std::vector<Candidate> candidatesOf(const ModelFile& file, const ModelCircuit* circuit) {
  std::vector<Candidate> candidates;
  // A missing circuit counts as one without components, which makes everything on the other side
  // added or removed.
  if (!circuit) return candidates;
  for (const ModelComponent& component : circuit->components) {
    if (!component.located) continue;
    const ModelLibrary* library = libraryOf(file, component);
    // A library the file does not declare is named by its number alone.
    std::string desc = library ? std::string(library->desc)
                       : component.lib.empty() ? std::string()
                                               : "lib " + std::string(component.lib);
    const std::string_view* label = findAttribute(component.attributes, "label");
    candidates.push_back({&component, std::move(desc), label ? std::string(*label) : std::string(), false});
  }
  return candidates;
}

ComponentRef refOf(const Candidate& candidate) {
  const ModelComponent& component = *candidate.component;
  return {candidate.library, std::string(component.name), candidate.label, component.loc, component.line};
}

// The line break keeps library "a" with name "bc" apart from "ab" with "c". It also means the key
// is never empty, so pairByKey does not skip a key built on it.
std::string kindKey(const Candidate& candidate) {
  return candidate.library + '\n' + std::string(candidate.component->name);
}

using Pairs = std::vector<std::pair<std::size_t, std::size_t>>;  // older index, newer index

// Pairs what is left of both sides by a key (those without one are skipped),
// each older candidate with the first newer one of the same key not taken.
template <typename KeyOf>
void pairByKey(std::vector<Candidate>& older, std::vector<Candidate>& newer, KeyOf keyOf, Pairs& pairs) {
  std::unordered_map<std::string, std::vector<std::size_t>> waiting;
  // Goes backwards so that each list works as a stack with the earliest index on top: for equal
  // keys at 2 and 5 it pushes 5, then 2, and back() gives 2. The test before the decrement ends
  // the unsigned count at 0.
  for (std::size_t i = newer.size(); i-- > 0;) {
    if (newer[i].taken) continue;
    std::string key = keyOf(newer[i]);
    if (!key.empty()) waiting[std::move(key)].push_back(i);  // the last pushed is the first in the file
  }
  for (std::size_t i = 0; i < older.size(); ++i) {
    if (older[i].taken) continue;
    const std::string key = keyOf(older[i]);
    if (key.empty()) continue;
    const auto found = waiting.find(key);
    if (found == waiting.end() || found->second.empty()) continue;
    const std::size_t match = found->second.back();
    // Removed once used, so that two older components with the same key get two different newer
    // ones.
    found->second.pop_back();
    older[i].taken = newer[match].taken = true;
    pairs.emplace_back(i, match);
  }
}

// Squares sort in the same order as the distances, with no root and no rounding: (0,0) to (3,4)
// gives 25.
std::int64_t squaredDistance(FilePoint a, FilePoint b) {
  const std::int64_t dx = static_cast<std::int64_t>(a.x) - b.x, dy = static_cast<std::int64_t>(a.y) - b.y;
  return dx * dx + dy * dy;
}

// Beyond this many pairs of one kind the nearest are not looked for: the
// rest are paired in file order.
constexpr std::size_t kNearestPairLimit = std::size_t{1} << 20;

// What is left of one kind, paired nearest first (ties in file order).
void pairNearest(std::vector<Candidate>& older, std::vector<Candidate>& newer, const std::vector<std::size_t>& olderLeft,
                 const std::vector<std::size_t>& newerLeft, Pairs& pairs) {
  std::vector<std::tuple<std::int64_t, std::size_t, std::size_t>> distances;
  const bool nearest = olderLeft.size() * newerLeft.size() <= kNearestPairLimit;
  for (std::size_t i = 0; i < olderLeft.size(); ++i) {
    for (std::size_t j = 0; j < newerLeft.size(); ++j) {
      // Over the limit only the first with the first, the second with the second and so on are
      // kept, all at distance 0, so the sort leaves them in file order. What the longer side has
      // beyond that stays unpaired.
      if (!nearest && i != j) continue;
      const std::int64_t distance =
          nearest ? squaredDistance(older[olderLeft[i]].component->loc, newer[newerLeft[j]].component->loc) : 0;
      distances.emplace_back(distance, olderLeft[i], newerLeft[j]);
    }
  }
  // Tuples compare by distance, then by older and newer index, which settles ties the same way on
  // each run.
  std::sort(distances.begin(), distances.end());
  for (const auto& [distance, i, j] : distances) {
    if (older[i].taken || newer[j].taken) continue;
    older[i].taken = newer[j].taken = true;
    pairs.emplace_back(i, j);
  }
}

void pairNearestOfEachKind(std::vector<Candidate>& older, std::vector<Candidate>& newer, Pairs& pairs) {
  // A kind found on one side only has an empty list on the other and so yields no pairs.
  std::map<std::string, std::pair<std::vector<std::size_t>, std::vector<std::size_t>>> kinds;
  for (std::size_t i = 0; i < older.size(); ++i) {
    if (!older[i].taken) kinds[kindKey(older[i])].first.push_back(i);
  }
  for (std::size_t j = 0; j < newer.size(); ++j) {
    if (!newer[j].taken) kinds[kindKey(newer[j])].second.push_back(j);
  }
  for (const auto& [kind, left] : kinds) pairNearest(older, newer, left.first, left.second, pairs);
}

// The attributes whose last values differ: the newer side's in its order,
// then those only in the older. Of a component or of a circuit.
template <typename List>
std::vector<AttributeChange> attributeChanges(const List& before, const List& after) {
  std::vector<AttributeChange> changes;
  // Shared by both loops. From a=1 b=2 to b=3 c=4, the first loop gives b changed and c new, and
  // the second gives only a as gone, since b has been seen.
  std::vector<std::string_view> seen;
  // Also records the name, so a second call with it returns false; a repeated attribute is thus
  // reported once at most.
  const auto firstTime = [&seen](std::string_view name) {
    if (std::find(seen.begin(), seen.end(), name) != seen.end()) return false;
    seen.push_back(name);
    return true;
  };
  for (const auto& attribute : after) {
    if (!firstTime(attribute.name)) continue;
    const auto* now = findAttribute(after, attribute.name);
    const auto* was = findAttribute(before, attribute.name);
    // The name is already in `seen` here, so the second loop does not take an unchanged attribute
    // for a removed one.
    if (was && *was == *now) continue;
    changes.push_back({std::string(attribute.name), was ? std::string(*was) : std::string(), std::string(*now),
                       was != nullptr, true});
  }
  for (const auto& attribute : before) {
    if (!firstTime(attribute.name)) continue;
    changes.push_back({std::string(attribute.name), std::string(*findAttribute(before, attribute.name)),
                       std::string(), true, false});
  }
  return changes;
}

// Order counts here, unlike in attributeChanges, and lists of different lengths are unequal.
bool sameAttributes(const std::vector<Attribute>& a, const std::vector<Attribute>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const Attribute& x, const Attribute& y) { return x.name == y.name && x.value == y.value; });
}

// The custom appearance as drawn: its elements in order, each with its
// attributes as written and its text; where it stands in the file is no change.
bool sameAppearance(const ModelCircuit& older, const ModelCircuit& newer) {
  // Tells a circuit with an empty appearance from one with none, whose element lists would compare
  // equal.
  if (older.hasAppearance != newer.hasAppearance) return false;
  return std::equal(older.appearance.begin(), older.appearance.end(), newer.appearance.begin(), newer.appearance.end(),
                    [](const AppearanceElement& a, const AppearanceElement& b) {
                      return a.tag == b.tag && a.text == b.text && sameAttributes(a.attributes, b.attributes);
                    });
}

// The one order for both sorting the stretches and subtracting them; std::set_difference needs its
// inputs sorted by the very comparison it is given.
bool before(const WireStretch& a, const WireStretch& b) {
  return std::tie(a.from.x, a.from.y, a.to.x, a.to.y) < std::tie(b.from.x, b.from.y, b.to.x, b.to.y);
}

// Stretches of one line, each [start, end], merged where they touch or overlap.
using Spans = std::vector<std::pair<std::int32_t, std::int32_t>>;
Spans mergedSpans(Spans spans) {
  // Once sorted by start, a span can only touch the last merged one, so one pass is enough: [0,10]
  // [10,20] [30,40] becomes [0,20] [30,40].
  std::sort(spans.begin(), spans.end());
  Spans merged;
  for (const auto& span : spans) {
    if (!merged.empty() && span.first <= merged.back().second) {
      // The larger end is kept because a span may lie inside the one before: [0,50] then [10,20]
      // must stay [0,50].
      merged.back().second = std::max(merged.back().second, span.second);
    } else {
      merged.push_back(span);
    }
  }
  return merged;
}

// Both lists must be sorted by `before`, as wireStretches returns them. Repeats are counted: a
// stretch twice in `these` and once in `others` is left once.
std::vector<WireStretch> stretchesOnly(const std::vector<WireStretch>& these, const std::vector<WireStretch>& others) {
  std::vector<WireStretch> only;
  std::set_difference(these.begin(), these.end(), others.begin(), others.end(), std::back_inserter(only), before);
  return only;
}

}  // namespace

// Names each list and flag of CircuitChanges, so a member added there has to be added here too, or
// its changes go unnoticed.
bool hasChanges(const CircuitChanges& changes) {
  return !changes.added.empty() || !changes.removed.empty() || !changes.moved.empty() || !changes.changed.empty() ||
         !changes.wiresAdded.empty() || !changes.wiresRemoved.empty() || !changes.circuitAttributes.empty() ||
         changes.appearanceChanged;
}

std::vector<WireStretch> wireStretches(const std::vector<ModelWire>& wires) {
  // Horizontal wires are grouped by their y and vertical ones by their x, since only wires on the
  // same line can merge.
  std::map<std::int32_t, Spans> rows, columns;
  std::vector<WireStretch> stretches;
  for (const ModelWire& wire : wires) {
    if (!wire.located) continue;
    // Wires drawn in opposite directions cover the same line: (0,0)-(10,0) and (20,0)-(10,0) come
    // out as one stretch (0,0)-(20,0).
    const bool inOrder = std::tie(wire.from.x, wire.from.y) <= std::tie(wire.to.x, wire.to.y);
    const WireStretch stretch = inOrder ? WireStretch{wire.from, wire.to} : WireStretch{wire.to, wire.from};
    if (stretch.from.y == stretch.to.y && stretch.from.x != stretch.to.x) {
      rows[stretch.from.y].emplace_back(stretch.from.x, stretch.to.x);
    } else if (stretch.from.x == stretch.to.x && stretch.from.y != stretch.to.y) {
      columns[stretch.from.x].emplace_back(stretch.from.y, stretch.to.y);
    } else {
      // Slanted wires and those whose two ends coincide, kept unmerged.
      stretches.push_back(stretch);
    }
  }
  for (const auto& [y, spans] : rows) {
    for (const auto& [x0, x1] : mergedSpans(spans)) stretches.push_back({{x0, y}, {x1, y}});
  }
  for (const auto& [x, spans] : columns) {
    for (const auto& [y0, y1] : mergedSpans(spans)) stretches.push_back({{x, y0}, {x, y1}});
  }
  // The three groups were appended one after another, so the list as a whole is not yet in order.
  std::sort(stretches.begin(), stretches.end(), before);
  return stretches;
}

CircuitChanges compareCircuitModels(const ModelFile& olderFile, const ModelCircuit* older, const ModelFile& newerFile,
                                    const ModelCircuit* newer) {
  std::vector<Candidate> was = candidatesOf(olderFile, older);
  std::vector<Candidate> now = candidatesOf(newerFile, newer);
  Pairs pairs;
  const auto placeKey = [](const Candidate& c) {
    return kindKey(c) + '\n' + std::to_string(c.component->loc.x) + ',' + std::to_string(c.component->loc.y);
  };
  // The order of the passes matters: a component that stayed in place must be claimed before a
  // looser rule can give its partner to another.
  pairByKey(was, now, placeKey, pairs);
  // An empty label gives an empty key, which pairByKey skips; otherwise all unlabelled components
  // of a kind would be paired in file order and the nearest never looked for.
  pairByKey(was, now, [](const Candidate& c) { return c.label.empty() ? std::string() : kindKey(c) + '\n' + c.label; },
            pairs);
  pairNearestOfEachKind(was, now, pairs);
  // Each pass appended its own pairs; sorting by older index puts the moved and changed lists in
  // the older file's order.
  std::sort(pairs.begin(), pairs.end());
  CircuitChanges changes;
  for (const auto& [i, j] : pairs) {
    MatchedComponent match{refOf(was[i]), refOf(now[j]),
                           attributeChanges(was[i].component->attributes, now[j].component->attributes)};
    const bool moved = was[i].component->loc.x != now[j].component->loc.x || was[i].component->loc.y != now[j].component->loc.y;
    // Copied here because the next line may move from `match`; a component both moved and changed
    // goes into both lists.
    if (moved) changes.moved.push_back(match);
    if (!match.attributes.empty()) changes.changed.push_back(std::move(match));
  }
  for (const Candidate& candidate : was) {
    if (!candidate.taken) changes.removed.push_back(refOf(candidate));
  }
  for (const Candidate& candidate : now) {
    if (!candidate.taken) changes.added.push_back(refOf(candidate));
  }
  // An empty list to stand for the wires of a missing circuit, so that both sides go through the
  // same steps.
  static const std::vector<ModelWire> kNoWires;
  const std::vector<WireStretch> wiresWere = wireStretches(older ? older->wires : kNoWires);
  const std::vector<WireStretch> wiresAre = wireStretches(newer ? newer->wires : kNoWires);
  changes.wiresRemoved = stretchesOnly(wiresWere, wiresAre);
  changes.wiresAdded = stretchesOnly(wiresAre, wiresWere);
  if (older && newer) {
    changes.circuitAttributes = attributeChanges(older->attributes, newer->attributes);
    changes.appearanceChanged = !sameAppearance(*older, *newer);
  }
  return changes;
}
