// stb_vorbis, for reading OGG clip lengths without an audio device.
#include <stb_vorbis.h>
