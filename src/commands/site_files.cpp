/*
 * Writes a generated site into its folder, touching only what changed and removing what the
 * previous run left behind. makeSiteFolder comes first, then a subfolder before the files in it.
 * writeSiteFile records each name in `kept` and stages changed bytes in `pending`;
 * finishSiteFolder must come last, as it commits them, deletes listed files that were not kept and
 * stores the new list.
 */
#include "commands/site_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "commands/snapshot_target.h"

namespace {

// The list of the files of the last run, one relative path a line.
constexpr const char* kFileList = ".velvis-site";

bool isFolder(const std::string& path) {
  struct stat info = {};
  // lstat, so a symbolic link to a folder does not count as one.
  return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool makeFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0777) == 0 || (errno == EEXIST && isFolder(path))) return true;
  // "File exists" would mislead when the trouble is that the thing there is no folder.
  if (errno == EEXIST) errno = ENOTDIR;
  return false;
}

// Whether the regular file at `path` holds exactly `bytes`.
bool holds(const std::string& path, const std::string& bytes) {
  struct stat info = {};
  if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  // The size settles most changes without reading the file.
  if (static_cast<std::size_t>(info.st_size) != bytes.size()) return false;
  std::ifstream in(path, std::ios::binary);
  std::string held(bytes.size(), '\0');
  in.read(held.data(), static_cast<std::streamsize>(held.size()));
  return in.gcount() == static_cast<std::streamsize>(held.size()) && held == bytes;
}

// The file's name is the site's: what is not a regular file there goes, so
// that the write neither follows a link out of the folder nor waits on a FIFO.
bool clearName(const std::string& path) {
  struct stat info = {};
  // Nothing at the path is success: the name is free.
  if (lstat(path.c_str(), &info) != 0) return errno == ENOENT;
  if (S_ISREG(info.st_mode)) return true;
  if (S_ISDIR(info.st_mode)) {
    errno = EISDIR;
    return false;
  }
  // Removes a link itself, not what it points to.
  return unlink(path.c_str()) == 0;
}

}  // namespace

bool makeSiteFolder(SiteFolder& site) {
  while (site.root.size() > 1 && site.root.back() == '/') site.root.pop_back();
  std::string made;
  std::size_t from = 0;
  while (from <= site.root.size()) {
    // "out/site" is made as "out", then "out/site"; the last part has no slash, so `from` ends
    // past the size and stops the loop.
    const std::size_t slash = std::min(site.root.find('/', from), site.root.size());
    made = site.root.substr(0, slash);
    from = slash + 1;
    if (made.empty()) continue;  // an absolute path's first '/'
    struct stat info = {};
    if (stat(made.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
    // EEXIST is fine if a folder has appeared since the check above. Here stat follows links, so
    // the root may lie behind one.
    if (mkdir(made.c_str(), 0777) != 0 && !(errno == EEXIST && stat(made.c_str(), &info) == 0 && S_ISDIR(info.st_mode))) {
      std::fprintf(stderr, "velvis: cannot make the site's folder '%s': %s\n", made.c_str(),
                   std::strerror(errno == EEXIST ? ENOTDIR : errno));
      return false;
    }
  }
  return true;
}

bool makeSiteSubfolder(SiteFolder& site, const std::string& relative) {
  const std::string path = site.root + "/" + relative;
  if (makeFolder(path)) return true;
  std::fprintf(stderr, "velvis: cannot make the folder '%s': %s\n", path.c_str(), std::strerror(errno));
  ++site.failed;
  return false;
}

SiteWrite writeSiteFile(SiteFolder& site, const std::string& relative, const std::string& bytes) {
  // Recorded before the outcome is known, so a failed write does not get the file's earlier
  // version deleted as stale.
  site.kept.insert(relative);
  const std::string path = site.root + "/" + relative;
  if (holds(path, bytes)) {
    ++site.unchanged;
    return SiteWrite::Unchanged;
  }
  char error[512];
  if (!clearName(path)) {
    std::fprintf(stderr, "velvis: cannot write '%s': %s\n", path.c_str(), std::strerror(errno));
    ++site.failed;
    return SiteWrite::Failed;
  }
  if (!stageBytesAs(bytes, path.c_str(), site.pending, error, sizeof error)) {
    std::fprintf(stderr, "velvis: %s\n", error);
    ++site.failed;
    return SiteWrite::Failed;
  }
  // Counted when staged; commitPending takes back those that never got their name.
  ++site.written;
  return SiteWrite::Written;
}

namespace {

void commitPending(SiteFolder& site) {
  const int staged = static_cast<int>(site.pending.files.size());
  const OutputBatchResult result = commitOutputBatch(site.pending);
  for (const std::string& failure : result.failures) std::fprintf(stderr, "velvis: %s\n", failure.c_str());
  site.failed += static_cast<int>(result.failures.size());
  // With 10 staged and 8 named, `written` drops by 2.
  site.written -= staged - result.named;
}

}  // namespace

void finishSiteFolder(SiteFolder& site) {
  // New files take their names before old ones go.
  commitPending(site);
  const std::string listPath = site.root + "/" + kFileList;
  // Without a list, as on a first run, the loop does not run and nothing is deleted.
  std::ifstream last(listPath);
  for (std::string line; std::getline(last, line);) {
    // Only a name this program writes: safe names joined by '/', never "..".
    if (line.empty() || line.find("..") != std::string::npos || line[0] == '/' || site.kept.count(line) != 0) continue;
    const std::string path = site.root + "/" + line;
    struct stat info = {};
    if (lstat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) unlink(path.c_str());
  }
  std::vector<std::string> names(site.kept.begin(), site.kept.end());
  // A fixed order gives the same names the same bytes, so an unchanged list is not rewritten.
  std::sort(names.begin(), names.end());
  std::string list;
  for (const std::string& name : names) list += name + "\n";
  writeSiteFile(site, kFileList, list);
  // The list was staged after the first commit and needs its own.
  commitPending(site);
}
