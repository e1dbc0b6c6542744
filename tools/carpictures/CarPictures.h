#pragma once
// The shop pictures of the cars, rendered offscreen from their models with the game's renderer:
// each car alone in the frame, a clear background. The carpictures tool writes them where the car
// list points; a test compares the committed files with what this renders.
#include <cstdint>
#include <string>
#include <vector>

namespace carpictures {

struct Picture {
    std::string car;   // the car's name
    std::string file;  // where the car list points, under the data folder
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // straight alpha, rows from the top
};

// Renders every car of the current content that names a picture. Needs an engine with an
// offscreen renderer of width `size` and three quarters of it high; empty when there is none.
std::vector<Picture> RenderAll(int size);

}  // namespace carpictures
