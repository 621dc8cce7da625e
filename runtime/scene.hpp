#pragma once
// Scenes are built from text descriptions (assets/scenes/*.scene):
//
//   # a comment
//   scene room5          the scene's name (first line that is not a comment)
//   size 480 800         optional, the default
//   speed 60             frames per second, optional, the default
//   background spr_field an image drawn under everything, optional
//   place bubble 120 260 an entity of a kind at a point, made in this order when the scene starts
//
// The launch's scene order is the file `order`: one scene name a line.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/content.hpp"

namespace plk {

struct Placement {
    Kind kind;
    double x = 0, y = 0;
};

struct SceneDesc {
    std::string name;
    double width = 480, height = 800;
    int speed = 60;
    Sprite background = no_sprite;
    std::vector<Placement> placements;
};

// How a description's names are read: the game knows its kinds and images, the engine does not.
struct SceneNames {
    std::optional<Kind> (*kind)(std::string_view);
    std::optional<Sprite> (*sprite)(std::string_view);
};

// Parses one description; on a bad line returns false and a message naming the line.
bool parse_scene(std::string_view text, const SceneNames&, SceneDesc& out, std::string& error);
// Scene names of an order file, in order.
std::vector<std::string> parse_scene_order(std::string_view text);

}  // namespace plk
