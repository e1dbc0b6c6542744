#pragma once
// The OpenGL the renderer draws with: 3.3 core through libepoxy on the desktop, OpenGL ES 3.0
// (WebGL 2) in the web build. The renderer keeps to what both have.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace engine::gl {

// The one call whose name differs between the two.
inline void ClearDepth(float depth) {
#ifdef __EMSCRIPTEN__
    glClearDepthf(depth);
#else
    glClearDepth(depth);
#endif
}

}  // namespace engine::gl
