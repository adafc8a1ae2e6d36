#pragma once
// The game on a web page: starts the session and hands the page's animation frames to it. Returns at
// once; the runtime stays alive and the browser's frames drive the game from then on.

namespace tumbler {

// 0 once the game runs; 3 when it cannot start (the page shows why).
int RunWeb();

}  // namespace tumbler
