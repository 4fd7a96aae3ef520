#pragma once

// Components no rule knows (kinds of later editor versions, libraries the
// editor style has no table for): a box with the kind's name, so that the
// picture shows something stands there and what it is.

#include "editor/component_rule.h"

// The box: 40 x 40 with the location at the middle of its east side, where
// most of the editor's components have it; the label above it.
void drawUnknownComponent(const ModelComponent& component, Drawing& drawing);
ComponentGeometry unknownComponentGeometry(const ModelComponent& component);
