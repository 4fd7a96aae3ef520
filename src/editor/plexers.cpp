#include "editor/component_rule.h"

std::span<const ComponentRule> plexersRules() { return {}; }
