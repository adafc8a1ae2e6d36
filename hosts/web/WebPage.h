#pragma once
// What the host asks of the page around it. These are JavaScript functions (js/library_tumbler.js):
// browser APIs that emscripten's html5 layer does not cover. Strings are UTF-8 and only read during
// the call.

extern "C" {

// Once, before the first frame: audio unlock on the first touch, click or key, and the request for
// persistent storage.
void tumbler_page_start(void);
// Suspends the page's audio contexts (0) or resumes them (1) once a touch has unlocked them.
void tumbler_page_set_audio_active(int active);

// Writes the data folder back to IndexedDB; calls made while a write is under way join the next one.
// With a writer given (tumbler_page_use_locked_writes), each sync takes the page's Web Lock, reads
// IndexedDB into the folder, runs the writer's deferred writes (tumbler_page_run_writes) and writes
// the folder back before it lets the lock go.
void tumbler_page_sync_data(void);
// 1 when the page can keep its writes apart from another tab's (the Web Locks API, an IndexedDB that
// opened): its syncs then run the storage's deferred writes, and the storage should defer them; 0
// otherwise (the folder is written back as it stands).
int tumbler_page_use_locked_writes(void* storage);
// Called by the page, inside a sync with the lock held and the folder fresh: the storage's writes.
void tumbler_page_run_writes(void* storage);
// 1 while a write to IndexedDB is under way or waiting.
int tumbler_page_sync_pending(void);
// The kinds of storage trouble the page has met so far, one bit per StorageProblem (hosts/web/WebHost.h):
// no IndexedDB at all, IndexedDB refused when opened, a write refused for want of space.
int tumbler_page_storage_problems(void);

// One line of the game's log to the browser's console at its level: 0 information, 1 warning, 2 error.
void tumbler_page_log(int level, const char* line);

// navigator.vibrate with alternating on and off times in milliseconds, where the browser has it.
void tumbler_page_vibrate(const int* pattern, int count);
// window.open in a new browsing context with noopener: the game's page stays out of its reach.
void tumbler_page_open_url(const char* url);
// The game means to show notifications: permission is asked on the next touch, where it was not
// given or refused before (browsers ask only in answer to the user).
void tumbler_page_want_notifications(void);
// A notification from the page's Notification API (through the service worker where there is one);
// 0 when the page may not show notifications.
int tumbler_page_notify(const char* title, const char* body);
void tumbler_page_close_notifications(void);

// The canvas on the page in CSS pixels: left, top, width, height.
void tumbler_page_canvas_box(float* box);
// How far the page's safe area reaches into the canvas on each side, in CSS pixels: left, top,
// right, bottom (a notch over a full-screen canvas; nothing for a column in the middle of a screen).
void tumbler_page_safe_area(float* insets);
// The number in the address's ?seed= parameter, or 0.
double tumbler_page_seed(void);
// Notes the time since navigation under that name, for the start-up figures of the debug hook.
void tumbler_page_mark(const char* name);
// The first frame is on the canvas: the page drops its loading note and notes the time.
void tumbler_page_first_frame(void);
// The game cannot run here; the page shows why.
void tumbler_page_fail(const char* message);

// Replays. The address's fragment after "replay=" (the encoded replay) into out, at most size bytes
// with the terminating zero; its length, 0 when the address holds none.
int tumbler_page_replay_fragment(char* out, int size);
// The page's own address without query or fragment, where a shared link points.
void tumbler_page_address(char* out, int size);
// A replay plays: the badge and the progress bar show; then its progress (0 to 1) with the points so
// far, each frame; then its end, with the score it replayed and the one it was recorded with.
void tumbler_page_replay_start(int game, int recordedPoints);
void tumbler_page_replay_progress(double fraction, int points);
void tumbler_page_replay_end(int points, int recordedPoints);
// Shows the page's "Share replay" (1) while a game is over, or hides it (0).
void tumbler_page_share_visible(int visible);
// Shares the link of the game so far: the pause menu's "Share replay" was pressed.
void tumbler_page_share_replay(void);
// The address held a replay this game cannot play; the page says why, and the game plays.
void tumbler_page_replay_refused(const char* message);
}
