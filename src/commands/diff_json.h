#pragma once

#include <string>
#include <vector>

#include "commands/diff_run.h"

// The listing of --diff as one JSON document (--format json): both files
// and, per circuit of the listing, its mark, whether its pictures differ,
// its summary line, and what changed: the components added, removed, moved
// (from, to) and changed (each attribute's old and new value, null where a
// side lacks it), the wire stretches only in OLD and only in NEW, the
// circuit's own attributes that changed and whether its appearance did, and
// the counts of its lines. With `withPictures` (--all) each circuit also has
// the path of the picture written of it, null where none was.
std::string diffListingJson(const char* olderPath, const char* newerPath, const std::vector<CircuitDiff>& circuits,
                            bool withPictures = false);
