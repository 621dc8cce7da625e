/*
 * Turns a scene's description name back into its Scene value.
 */
#include "game/scenes.hpp"

#include "assets/content.hpp"

namespace plk {

std::optional<Scene> scene_by_name(std::string_view name) { return id_named<Scene>(scene_names, name); }

}  // namespace plk
