#pragma once

#include <cstdio>

// The circuit file the page holds (its bytes stay in the page's script, read
// once from the picker, a drop or the server), opened as a stream that copies
// it into the reader's block a block at a time, as a file is read natively.
// Null when the page holds no file.
std::FILE* openPageFile(const char* fileName);
