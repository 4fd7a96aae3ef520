#include "commands/site_folders.h"

#include <algorithm>
#include <filesystem>

#include "commands/all_circuits.h"

namespace {

namespace fs = std::filesystem;

// The path's parts from the root, ".." and "." taken away by its words alone:
// the name only has to tell the files apart, not find them.
std::vector<std::string> partsOf(const char* path, const fs::path& current) {
  fs::path whole(path);
  if (whole.is_relative()) whole = current / whole;
  std::vector<std::string> parts;
  for (const fs::path& part : whole.lexically_normal()) {
    if (part.empty() || part == "/") continue;
    parts.push_back(part.string());
  }
  return parts;
}

// The page of a file is its folder's name with ".html", so no folder's name ends so.
std::string stemOf(const std::vector<std::string>& parts, std::size_t common) {
  std::string relative;
  for (std::size_t i = common; i < parts.size(); ++i) relative += (relative.empty() ? "" : "/") + parts[i];
  if (relative.size() > 5 && relative.ends_with(".circ")) relative.resize(relative.size() - 5);
  std::string stem = safeName(relative);
  if (stem.ends_with(".html")) stem += '_';
  return stem;
}

}  // namespace

std::vector<std::string> siteFolderStems(const std::vector<const char*>& paths, const std::string& current) {
  std::vector<std::vector<std::string>> parts;
  for (const char* path : paths) parts.push_back(partsOf(path, current));
  // The common folder: the parts before each file's own name that all share.
  std::size_t common = parts.empty() ? 0 : parts.front().size();
  for (const std::vector<std::string>& each : parts) {
    const std::size_t folders = each.empty() ? 0 : each.size() - 1;
    common = std::min(common, folders);
    const auto differ = std::mismatch(each.begin(), each.begin() + static_cast<std::ptrdiff_t>(common),
                                      parts.front().begin());
    common = static_cast<std::size_t>(differ.first - each.begin());
  }
  std::vector<std::string> stems;
  for (const std::vector<std::string>& each : parts) stems.push_back(stemOf(each, common));
  return stems;
}
