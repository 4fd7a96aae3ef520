#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "viewer/viewer_state.h"

// For a circuit name that is not in the file, the one it was likely meant to
// be: the first in file order that is the same in another case (A-Z, a-z),
// else the first that is one edit away (a character added, left out or
// changed, or two neighbours swapped; a UTF-8 character counts as one).
// Null when there is none.
const std::string* closestCircuitName(const std::vector<std::string>& names, std::string_view asked);

// closestCircuitName over the circuits of the state's file, read in one more
// pass; "" when none is close, or the file is no regular file (a pipe is read
// only once) or cannot be read again. The state is left as the run left it.
std::string suggestCircuitName(ViewerState& state);
