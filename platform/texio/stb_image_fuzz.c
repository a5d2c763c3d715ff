/* The fuzz build compiles stb_image from the packaged header, so that libFuzzer sees inside its
   PNG decoder; the other builds link the packaged library. */
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
