#pragma once
// Where the game's own messages (--help, --version, a failed start) go. A Windows game has no
// console of its own: started from a Command Prompt it writes into that one, and a stream that
// was redirected stays where it was sent. Elsewhere the streams are left as they are.
namespace plk {

void attach_parent_console();

}  // namespace plk
