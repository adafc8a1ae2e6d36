// The native build links stb's function bodies from Debian's libstb; the web build compiles the one it
// uses (PNG writing, for screenshots) here from the same header. The glyph atlas is baked while the
// game is built, so no font code ships to the page.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
