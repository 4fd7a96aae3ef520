#pragma once

// A fast reader of the XML that circuit files are made of: UTF-8, elements
// with attributes, character content, the predefined entities and character
// references. Whatever it meets beyond that (a DOCTYPE, a comment, CDATA, a
// processing instruction, another encoding, a name beyond ASCII) and every
// fault of the XML make it give up, and the file is read again by expat, which
// also names the fault; so a file it reads to the end is read exactly as expat
// reads it, line numbers included.

#include <cstddef>
#include <cstdio>

#include "model/model_builder.h"

enum class PlainXmlOutcome {
  Complete,
  GaveUp,      // read the file again with expat
  ReadFailed,  // the stream reported an error: see the errno
};

PlainXmlOutcome readPlainXml(const char* data, std::size_t size, ModelBuilder& builder);
PlainXmlOutcome readPlainXml(std::FILE* stream, ModelBuilder& builder, int& fileErrno);
