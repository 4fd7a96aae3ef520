#pragma once

#include "graphics/surface.h"

// Reads "WxH" into `size`. False, with what is wrong in `problem`, when the
// text is not two numbers joined by an 'x' or the size is out of range.
bool parseScreenSize(const char* text, ScreenSize& size, const char*& problem);
