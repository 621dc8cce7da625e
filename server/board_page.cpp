/*
 * Builds the leaderboard web page that the server hands to a browser. The markup, styles and
 * script are one constant text, and the server fills in a single value: the address of the watch
 * page. board_page() escapes that address and puts it into a meta tag, where the page's script
 * picks it up again. The scores are not part of the text; once loaded, the script fetches them
 * from /api/top and, when the query names a player, from /api/rank.
 */
#include "server/board_page.hpp"

namespace plk::server {

// The text must keep its {{WATCH_PAGE}} slot, since board_page() searches for it. In the script, a
// mode other than "phone" counts as desktop, and each click on a mode button runs load() again,
// which empties the list first. Bubble colours repeat every five ranks: rank 6 gives (6 - 1) % 5 =
// 0, the colour of rank 1. A row gets a watch link only if the address is not empty and its run is
// 32 lowercase hex digits. A failed request or unreadable JSON ends in OFFLINE.
const std::string_view board_page_html = R"PAGE(<!doctype html>
<html lang="en"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="watch-page" content="{{WATCH_PAGE}}">
<title>Plinkora leaderboard</title>
<style>
@font-face { font-family: "Plinkora"; src: url("/font.ttf"); font-weight: bold; }
html, body { margin: 0; min-height: 100%; }
body { font-family: "Plinkora", "Comfortaa", sans-serif; font-weight: bold; color: #fff;
  background: linear-gradient(#78d7fa 0%, #2896e1 45%, #10307c 100%) fixed; text-align: center; }
main { max-width: 480px; margin: 0 auto; padding: 24px 16px 48px; }
h1 { font-size: 40px; margin: 8px 0 4px; letter-spacing: 2px; text-shadow: 0 3px 0 #10307c; }
nav { margin: 12px 0 18px; }
nav button { font: inherit; font-size: 18px; color: #fff; border: 0; border-radius: 24px; padding: 10px 22px;
  margin: 0 6px; cursor: pointer; background: radial-gradient(circle at 35% 30%, #fff8 0 12%, #2668ec 40%, #16348a 100%);
  box-shadow: 0 3px 0 #0a1e50; }
nav button[aria-pressed="true"] { background: radial-gradient(circle at 35% 30%, #fff8 0 12%, #ff8018 40%, #a04000 100%); }
#you { min-height: 28px; font-size: 18px; margin-bottom: 10px; }
ol { list-style: none; margin: 0; padding: 0; }
li { display: flex; align-items: center; gap: 12px; padding: 6px 12px; margin: 6px 0; border-radius: 28px;
  background: #0a1e5066; font-size: 18px; }
li.me { background: #ffd41c55; }
.rank { flex: 0 0 40px; height: 40px; line-height: 40px; border-radius: 50%; font-size: 16px; color: #fff;
  background: radial-gradient(circle at 35% 30%, #fffc 0 10%, var(--c) 45%, #0006 100%); text-shadow: 0 1px 0 #0008; }
.name { flex: 1; text-align: left; overflow: hidden; text-overflow: ellipsis; white-space: nowrap; }
.score { flex: 0 0 auto; }
.watch { flex: 0 0 auto; font-size: 14px; color: #fff; text-decoration: none; padding: 6px 12px; border-radius: 16px;
  background: radial-gradient(circle at 35% 30%, #fff8 0 12%, #34c446 40%, #17702a 100%); box-shadow: 0 2px 0 #0a1e50; }
#state { margin-top: 20px; font-size: 18px; opacity: 0.85; }
</style></head>
<body><main>
<h1>LEADERBOARD</h1>
<nav><button data-mode="desktop">DESKTOP</button><button data-mode="phone">PHONE</button></nav>
<div id="you"></div>
<ol id="board"></ol>
<div id="state">LOADING</div>
</main>
<script>
"use strict";
const colours = ["#ff2020", "#ff8018", "#2668ec", "#ffd41c", "#34c446"];
const query = new URLSearchParams(location.search);
let mode = query.get("mode") === "phone" ? "phone" : "desktop";
const player = query.get("name") || "";
const watchPage = document.querySelector('meta[name="watch-page"]').content;

// The game's watch page for a kept run, told where this board is.
function watchLink(run) {
  if (!watchPage || !/^[0-9a-f]{32}$/.test(run || "")) return null;
  const url = new URL(watchPage);
  url.searchParams.set("server", location.origin);
  url.searchParams.set("run", run);
  const a = document.createElement("a");
  a.className = "watch";
  a.href = url.href;
  a.textContent = "WATCH";
  return a;
}

function cell(cls, text) {
  const span = document.createElement("span");
  span.className = cls;
  span.textContent = text;
  return span;
}

// A name is isolated from the text around it, so a right-to-left name stays in its place.
function name_of(text) {
  const bdi = document.createElement("bdi");
  bdi.dir = "auto";
  bdi.textContent = text;
  return bdi;
}

async function load() {
  for (const b of document.querySelectorAll("nav button")) b.setAttribute("aria-pressed", String(b.dataset.mode === mode));
  const board = document.getElementById("board"), state = document.getElementById("state"), you = document.getElementById("you");
  board.replaceChildren();
  you.textContent = "";
  state.textContent = "LOADING";
  try {
    const top = await (await fetch("/api/top?mode=" + encodeURIComponent(mode))).json();
    for (const e of top.entries || []) {
      const li = document.createElement("li");
      if (player && e.name === player) li.className = "me";
      const rank = cell("rank", String(e.rank));
      rank.style.setProperty("--c", colours[(e.rank - 1) % colours.length]);
      const name = cell("name", "");
      name.append(name_of(e.name));
      li.append(rank, name, cell("score", String(e.score)));
      const watch = watchLink(e.run);
      if (watch) li.append(watch);
      board.append(li);
    }
    state.textContent = (top.entries || []).length ? "" : "NO SCORES YET";
    if (player) {
      const r = await fetch("/api/rank?mode=" + encodeURIComponent(mode) + "&name=" + encodeURIComponent(player));
      if (r.ok) {
        const me = await r.json();
        you.replaceChildren("YOU: #" + me.rank + "  ", name_of(me.name), "  " + me.score);
      }
    }
  } catch (e) {
    state.textContent = "OFFLINE";
  }
}

for (const b of document.querySelectorAll("nav button"))
  b.addEventListener("click", () => { mode = b.dataset.mode; load(); });
load();
</script>
</body></html>
)PAGE";

// Works in one pass over the input, so the ampersands that the escapes bring in are not escaped
// again. For example, the 8 characters of ?a=1&b=2 become 12, because the ampersand turns into
// five.
std::string board_page(std::string_view watch_page) {
    std::string escaped;
    for (const char c : watch_page) {
        switch (c) {
            // Both kinds of quote are covered as well as the angle brackets, because the value
            // lands inside a quoted attribute and a bare quote would end it early.
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            case '\'': escaped += "&#39;"; break;
            default: escaped.push_back(c);
        }
    }
    // The constant is only a view of a literal, so each call changes a copy of its own.
    std::string page(board_page_html);
    const std::string_view slot = "{{WATCH_PAGE}}";
    // Only the first slot is filled. It has to be there: without it find() gives npos, and
    // replace() then throws std::out_of_range.
    page.replace(page.find(slot), slot.size(), escaped);
    return page;
}

}  // namespace plk::server
