#pragma once

// Reads a circuit file as XML into a ModelFile: the libraries, every circuit's
// name, pins and appearance, and the wires and components of the circuits
// asked for. The file is read in 64 KiB blocks as a stream, so the memory
// grows with the circuits read in detail, not with the file.

#include <cstddef>
#include <string_view>

#include "model/model.h"

enum class ModelDetail {
  SelectedCircuit,  // wires and components of the requested circuit only
  AllCircuits,      // of every circuit
};

// The requested circuit: the one at `circuitPosition` (1, 2, ...), or with 0
// the first of the name `circuitName` (an empty name asks for none).
struct ModelRequest {
  ModelDetail detail = ModelDetail::SelectedCircuit;
  std::string_view circuitName;
  int circuitPosition = 0;
};

enum class ModelReadOutcome {
  Complete,    // the whole file was read as XML
  BadXml,      // the XML has a fault: `problem` says where; what came before it is in the model
  Unreadable,  // the file could not be opened or read: see the errno
};

// `fileErrno` is set with Unreadable, 0 otherwise; a read that fails midway
// keeps what was read before it.
ModelReadOutcome readModelFromFile(const char* path, const ModelRequest& request, ModelFile& out, int& fileErrno);

// The same for a file already in memory (the web page, a pipe read once).
ModelReadOutcome readModelFromBytes(const char* data, std::size_t size, const ModelRequest& request, ModelFile& out);
