#pragma once
// The size of what is drawn, in pixels (the drawable size, which on a high-DPI screen is larger
// than the window's size in points). Input, UI and cameras all work in this space, origin top left.
namespace engine {

class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    // Drawable pixels per window point (1 on ordinary screens; 2 on many high-DPI ones).
    static float pixelScale() { return pixelScale_; }

    // Set by the window or the null renderer.
    static void Set(int width, int height, float pixelScale = 1) {
        width_ = width > 0 ? width : 1;
        height_ = height > 0 ? height : 1;
        pixelScale_ = pixelScale > 0 ? pixelScale : 1;
    }

private:
    static inline int width_ = 540;
    static inline int height_ = 960;
    static inline float pixelScale_ = 1;
};

}  // namespace engine
