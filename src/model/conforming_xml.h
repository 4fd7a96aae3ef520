#pragma once

// The reader of any XML behind the fast plain one, which also names a fault:
// expat in the program (expat_xml.cpp), the browser's own XML parser on the
// web page (browser_xml.cpp), one of the two linked in.

#include <cstddef>
#include <cstdio>

#include "model/model_reader.h"

ModelReadOutcome readConformingXml(std::FILE* stream, const ModelRequest& request, ModelFile& out, int& fileErrno);
ModelReadOutcome readConformingXml(const char* data, std::size_t size, const ModelRequest& request, ModelFile& out);
