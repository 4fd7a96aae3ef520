#pragma once

// The file read with expat: any XML, and the reader that names a fault.

#include <cstddef>
#include <cstdio>

#include "model/model_reader.h"

ModelReadOutcome readExpatXml(std::FILE* stream, const ModelRequest& request, ModelFile& out, int& fileErrno);
ModelReadOutcome readExpatXml(const char* data, std::size_t size, const ModelRequest& request, ModelFile& out);
