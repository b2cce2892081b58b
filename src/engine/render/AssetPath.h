#pragma once

#include <string>

namespace engine {

// The file a picture, font or particle name stands for, through the asset search paths.
// Returns the name itself when nothing better is known, so a plain path always works.
std::string resolveAssetPath(const std::string& name);

} // namespace engine
