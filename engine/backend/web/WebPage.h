#pragma once
// The web page around the game, as the web back ends see it: the canvas, the browser's tabs,
// notifications and sound, and the saved-data folder the page keeps in IndexedDB. Each
// function is one short call into the page's JavaScript (WebPage.cpp); the page itself is
// app/web/index.html with app/web/page.js.
#include <cstdint>
#include <string>

namespace eng::web {

// The canvas the game draws on ("#game"), sized by the page: its size in pixels, and in CSS
// pixels with its top-left corner in the page's viewport.
struct CanvasBox {
  int pixelWidth = 0, pixelHeight = 0;
  double left = 0, top = 0, cssWidth = 0, cssHeight = 0;
};
CanvasBox Canvas();
// The canvas's size in pixels alone.
void CanvasPixels(int& width, int& height);

// Puts the part (x, y, w, h) of an RGBA image of width x height pixels, in the wasm memory at
// rgba, on the canvas at the same place.
void PutPixels(const std::uint8_t* rgba, int width, int height, int x, int y, int w, int h);

// Opens url in a new tab of the browser (without giving it a handle on this page), a
// "mailto:" link in the mail program; false when the browser refused.
bool OpenInNewTab(const std::string& url);

// The browser's notifications: "granted", "denied", "default" (not asked yet) or
// "unsupported".
std::string NotificationPermission();
// Asks the player for permission (the browser's own prompt), when not asked yet.
void RequestNotificationPermission();
// Shows a notification; false when the browser would not.
bool ShowNotification(const std::string& title, const std::string& body, const std::string& icon);

// Resumes the page's sound, which browsers hold until a gesture of the player: call from
// within the handler of a touch, click or key. Which events count differs between browsers
// (a phone's browser takes the lifting of a finger, not its touching down), so it is called
// at each of them until it answers true: the sound runs (a line says when it started).
bool ResumeSound();

// The page's hidden text field, which brings up a phone's on-screen keyboard: focused from
// within the handler of the touch that selected a text input of the game (phones show the
// keyboard only then), and what is typed into it handed to the typing functions given to
// OnTyping: text, a number of characters erased, Return. StopTyping hides the keyboard.
void StartTyping(bool password);
void StopTyping();
bool Typing();
void OnTyping(void (*text)(const char* utf8), void (*erased)(int count), void (*done)());

// The saved-data folder the page keeps in the browser's IndexedDB (mounted by page.js before
// the game starts): SyncSavedData copies the folder's files to IndexedDB and, when done,
// calls the function given to OnSavedDataSynced with whether it worked.
void SyncSavedData();
// Whether a file of the saved-data folder was written since the last copy began (the store
// says so itself; this is for the others: the notification record, the local game service).
bool SavedDataChanged();
void OnSavedDataSynced(void (*done)(bool ok));

// Calls hidden when the page is being left or hidden for good (pagehide), after the last
// visibilitychange: the last moment to save.
void OnPageHide(void (*hidden)());

// Milliseconds on the page's monotonic clock.
double NowMs();

}  // namespace eng::web
