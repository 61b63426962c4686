// How the project file records paths. A project file saved in its project's
// own folder records every path inside that folder relative to the folder
// ("." for the folder itself, "./studbook/okapi.ped" for a file in it), so
// that the folder copied or moved elsewhere (the sample's, in a copied
// program folder, above all) opens on its own files, never on those of the
// place it came from. Every other path is recorded whole, as older project
// files record every path; those read as they always did.
#pragma once

#include <string>

namespace kw {

// The line that records path: relative when base is not empty and path is
// base or lies inside it (both whole paths), else path unchanged.
std::string recordedPath(const std::string& path, const std::string& base);

// The whole path a recorded line names: a line recordedPath made relative
// ("." or "./...") is taken from base. Any other line, or an empty base,
// gives the line unchanged.
std::string resolvedPath(const std::string& line, const std::string& base);

// True when the two name the same folder, spelt alike once "." and ".."
// steps and a closing "/" are taken out.
bool sameFolder(const std::string& a, const std::string& b);

}  // namespace kw
