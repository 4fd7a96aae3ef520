#pragma once

// Where the links of a circuit's picture lead: each instance of a circuit
// to the picture (or page) of that circuit, by a relative address, so that a
// folder of pictures links within itself wherever it is put.

#include <string>
#include <unordered_map>
#include <vector>

#include "render/drawing.h"

// The address of the file `to` as seen from the file `from`, both paths of
// the same kind (relative to one folder, or absolute): a relative reference,
// each byte that is not unreserved in a URI, nor '/', written %XX.
std::string relativeAddress(const std::string& from, const std::string& to);

// `path` as the path of a URI: each byte that is not unreserved, nor '/', as %XX.
std::string uriPath(const std::string& path);

// Per link of `drawing`, the address of its circuit's file as seen from
// `from`, empty for a circuit that `pathOfCircuit` does not know.
std::vector<std::string> linkAddresses(const Drawing& drawing,
                                       const std::unordered_map<std::string, std::string>& pathOfCircuit,
                                       const std::string& from);
