#pragma once

// The names of the files' folders in a site.

#include <string>
#include <vector>

// The folder name of each file in `paths` (in that order), from its path
// relative to the files' common folder, `current` being the folder relative
// paths start from: without its ".circ", its folders joined to its name with
// '_' as every unsafe character is ("/w/a/b.circ" and "/w/c.circ" give "a_b"
// and "c"). The names are safe but may still clash: takePictureName settles that.
std::vector<std::string> siteFolderStems(const std::vector<const char*>& paths, const std::string& current);
