#pragma once
// A short notice drawn over the field for a few seconds, for a request of the player's that
// the system could not carry out (no browser opened). Shown over the game, never in its rules.
#include <cstdint>
#include <string>


namespace plk {

class SdlCanvas;

class Notice {
public:
    static constexpr std::uint64_t shown_ms = 3000, fade_ms = 500;

    void show(std::string text, std::uint64_t now_ms);
    // 1 while shown, falling to 0 over the last fade_ms; 0 when there is none.
    double opacity(std::uint64_t now_ms) const;
    const std::string& text() const { return text_; }
    // Draws it in field units near the bottom of the field.
    void draw(SdlCanvas&, std::uint64_t now_ms) const;

private:
    std::string text_;
    std::uint64_t since_ = 0;
};

// A start that cannot go on: the line on standard error ("plinkora: ..."), and on Windows, where
// a game started from its icon has nobody reading that, in a message box too.
void tell_start_failed(const std::string& line);

}  // namespace plk
