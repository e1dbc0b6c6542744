#pragma once
// The UI pictures as anti-aliased shapes: button faces, icons, the vignette and the rating
// stars. The icons tool writes them under assets/icons/; the game only loads the files.
#include <cstdint>
#include <string>
#include <vector>

namespace iconart {

struct Picture {
    std::string name;  // file stem under icons/
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // straight alpha, rows from the top
};

std::vector<Picture> PaintAll();

// The game's own icon for the desktop (packaging/tollbrook.png): a car inside a rail ring.
Picture AppIcon();

}  // namespace iconart
