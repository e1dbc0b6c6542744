/* The one copy of the vendored stb decoders and the PNG writer. Third-party code keeps its own
   warnings here, away from our strict targets, which include only the declarations. */
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb_image.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <stb_vorbis.h>
