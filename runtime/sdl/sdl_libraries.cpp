// PLACEHOLDER until the desktop backend lands: keeps the library from being empty.
#include <SDL.h>
