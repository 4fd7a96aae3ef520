#pragma once

// The files of a site, written into its folder and nowhere else: a file
// whose bytes are already there is left as it is (its modification time
// kept), any other is written whole, atomically; a symbolic link or a
// special file in its place is replaced, never followed.

#include <string>
#include <unordered_set>

#include "platform/output_file.h"

enum class SiteWrite { Unchanged, Written, Failed };

struct SiteFolder {
  std::string root;  // the folder given, without a trailing '/'
  std::unordered_set<std::string> kept;  // every file of this run, relative to root
  OutputBatch pending;  // written, taking their names when the site is finished
  int written = 0;
  int unchanged = 0;
  int failed = 0;
};

// Makes `root` and the folders above it that are missing. False, said on
// stderr, when it cannot be made or is not a folder.
bool makeSiteFolder(SiteFolder& site);

// Makes the folder `relative` inside the site: false, said on stderr, when it
// cannot be made or a file other than a folder (a symbolic link among them)
// has its name.
bool makeSiteSubfolder(SiteFolder& site, const std::string& relative);

// Writes `bytes` for the file `relative` (a path of safe names joined by '/')
// unless it holds them already; a failure is said on stderr. The file takes
// its name with the others in finishSiteFolder.
SiteWrite writeSiteFile(SiteFolder& site, const std::string& relative, const std::string& bytes);

// Gives the files written their names, made durable together; removes the
// files that the site's last run wrote and this one did not (a circuit gone
// from its file), as its list of files names them; then writes this run's
// list. Only names of that list are ever removed.
void finishSiteFolder(SiteFolder& site);
