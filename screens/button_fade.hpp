#pragma once
// The fade that follows a button's press: 0.1 opacity a phase while the pressed frame shows.
#include "runtime/entity.hpp"

namespace plk {

// True once the opacity has fallen below 0. Ten steps of 0.1 from 1 leave a tiny positive
// rest in binary arithmetic, so this first holds on the 11th phase counted from the press's own.
inline bool fade_after_press(Entity& e) {
    if (e.image_frame() == 1) e.image_alpha -= 0.1;
    return e.image_alpha < 0;
}

}  // namespace plk
