#pragma once
// The size of what is drawn, in pixels (the drawable size, which on a high-DPI screen is larger
// than the window's size in points). Input, UI and cameras all work in this space, origin top left.
// The run's own: each engine starts at 540 by 960 with no insets.
#include <algorithm>
#include <cmath>

#include "engine/core/RunScoped.h"

namespace engine {

// The part of the screen that notches, rounded corners and system bars leave free, as
// fractions of the screen: top and bottom of its height, left and right of its width.
struct SafeInsets {
    float top = 0, bottom = 0, left = 0, right = 0;
    bool operator==(const SafeInsets&) const = default;
};

class Screen {
    struct WidthTag {
        static constexpr int kInitial = 540;
    };
    struct HeightTag {
        static constexpr int kInitial = 960;
    };
    struct PixelScaleTag {
        static constexpr float kInitial = 1;
    };
    struct InsetsTag;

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

    using Insets = SafeInsets;
    static Insets safeInsets() { return insets_; }
    // Each inset is kept within 0..0.4 (a value that is not a number counts as 0).
    static void SetSafeInsets(Insets in) {
        auto keep = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 0.4f) : 0.0f; };
        insets_ = {keep(in.top), keep(in.bottom), keep(in.left), keep(in.right)};
    }

private:
    static inline RunValue<Insets, InsetsTag> insets_;
    static inline RunValue<int, WidthTag> width_;
    static inline RunValue<int, HeightTag> height_;
    static inline RunValue<float, PixelScaleTag> pixelScale_;
};

}  // namespace engine
