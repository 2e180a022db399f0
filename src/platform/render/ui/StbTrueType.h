#pragma once
// stb_truetype, read as a system header so its own warnings stay out of our -Wall -Wextra build.
#pragma GCC system_header
#include <stb/stb_truetype.h>
