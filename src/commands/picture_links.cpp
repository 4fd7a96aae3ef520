/*
 * Turns each link of a drawing into the percent-encoded relative address of its circuit's file.
 * linkAddresses looks the circuit up, relativeAddress does the path arithmetic on text alone
 * without touching the disk, and uriPath encodes the result.
 */
#include "commands/picture_links.h"

#include <filesystem>

namespace {

bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == '~' || c == '/';
}

}  // namespace

std::string uriPath(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : path) {
    // Plain char may be signed; a byte such as 0xC3 must give indices 12 and 3, "%C3", not a
    // negative one.
    const auto byte = static_cast<unsigned char>(c);
    if (isUnreserved(byte)) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

std::string relativeAddress(const std::string& from, const std::string& to) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(from).lexically_normal().parent_path();
  // From "x/a.svg" to "y/b c.svg" gives "../y/b%20c.svg". With no common base, as a relative
  // `from` and an absolute `to`, the result is empty and `to` itself serves.
  fs::path relative = fs::path(to).lexically_normal().lexically_relative(folder.empty() ? fs::path(".") : folder);
  if (relative.empty()) relative = fs::path(to).lexically_normal();
  // ':' is encoded too, so that no first segment reads as a scheme.
  return uriPath(relative.generic_string());
}

std::vector<std::string> linkAddresses(const Drawing& drawing,
                                       const std::unordered_map<std::string, std::string>& pathOfCircuit,
                                       const std::string& from) {
  std::vector<std::string> addresses;
  for (const DrawLink& link : drawing.links) {
    const auto found = pathOfCircuit.find(link.circuit);
    // An unknown circuit still takes a slot, since callers match addresses to links by index.
    addresses.push_back(found == pathOfCircuit.end() ? std::string() : relativeAddress(from, found->second));
  }
  return addresses;
}
