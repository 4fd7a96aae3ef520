#pragma once

// A circuit's own appearance (`<appear>`): its shapes and texts placed with
// the anchor on the instance's location, turned by the instance's facing
// against the anchor's, and a mark on each port.

#include "editor/component_rule.h"
#include "model/model.h"
#include "render/drawing.h"

void drawAppearance(const ModelCircuit& definition, const ModelComponent& instance, Drawing& drawing);
ComponentGeometry appearanceGeometry(const ModelCircuit& definition, const ModelComponent& instance);
