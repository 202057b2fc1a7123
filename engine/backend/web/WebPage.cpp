#include "engine/backend/web/WebPage.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>

namespace eng::web {
namespace {

constexpr const char* kCanvas = "#game";

void (*g_synced)(bool) = nullptr;
void (*g_pageHidden)() = nullptr;
void (*g_typed)(const char*) = nullptr;
void (*g_erased)(int) = nullptr;
void (*g_typingDone)() = nullptr;

}  // namespace
}  // namespace eng::web

extern "C" {
// Called by the page's JavaScript.
EMSCRIPTEN_KEEPALIVE void qm_web_saved_data_synced(int ok) {
  if (eng::web::g_synced) eng::web::g_synced(ok != 0);
}
EMSCRIPTEN_KEEPALIVE void qm_web_page_hidden() {
  if (eng::web::g_pageHidden) eng::web::g_pageHidden();
}
EMSCRIPTEN_KEEPALIVE void qm_web_typed(const char* utf8) {
  if (eng::web::g_typed) eng::web::g_typed(utf8);
}
EMSCRIPTEN_KEEPALIVE void qm_web_erased(int count) {
  if (eng::web::g_erased) eng::web::g_erased(count);
}
EMSCRIPTEN_KEEPALIVE void qm_web_typing_done() {
  if (eng::web::g_typingDone) eng::web::g_typingDone();
}
}

// clang-format off
EM_JS(void, qm_js_put_pixels, (const void* rgba, int width, int height, int x, int y, int w, int h), {
  var canvas = Module['canvas'];
  var page = Module['quillmoorPage'] || (Module['quillmoorPage'] = {});
  if (page.canvas !== canvas || !page.context) {
    page.canvas = canvas;
    page.context = canvas.getContext('2d', {alpha: false});
    page.image = null;
  }
  // An image over the pixels in the wasm memory itself: nothing is copied but by the canvas.
  if (!page.image || page.image.width !== width || page.image.height !== height ||
      page.imagePtr !== rgba || page.image.data.buffer !== HEAPU8.buffer) {
    page.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4),
                               width, height);
    page.imagePtr = rgba;
  }
  page.context.putImageData(page.image, 0, 0, x, y, w, h);
});

EM_JS(int, qm_js_open_tab, (const char* url), {
  var text = UTF8ToString(url);
  try {
    // A mail link goes to the mail program and leaves the page as it is; any other link opens
    // in a new tab, without a handle back on this page.
    if (/^mailto:/i.test(text)) {
      window.location.href = text;
    } else {
      window.open(text, '_blank', 'noopener');
    }
    return 1;
  } catch (e) {
    console.log('Open URL: the browser refused ' + text + ': ' + e);
    return 0;
  }
});

EM_JS(char*, qm_js_notification_permission, (), {
  var state = (typeof Notification === 'undefined') ? 'unsupported' : Notification.permission;
  var size = lengthBytesUTF8(state) + 1;
  var out = _malloc(size);
  stringToUTF8(state, out, size);
  return out;
});

EM_JS(void, qm_js_request_notification_permission, (), {
  if (typeof Notification === 'undefined' || Notification.permission !== 'default') return;
  try {
    var asked = Notification.requestPermission(function(answer) {
      console.log('Notifications: the player answered "' + answer + '"');
    });
    if (asked && asked.then) asked.then(function() {}, function() {});
  } catch (e) {
    console.log('Notifications: the browser cannot ask for permission: ' + e);
  }
});

EM_JS(int, qm_js_show_notification, (const char* title, const char* body, const char* icon), {
  if (typeof Notification === 'undefined' || Notification.permission !== 'granted') return 0;
  try {
    var options = {body: UTF8ToString(body)};
    var iconText = UTF8ToString(icon);
    if (iconText) options.icon = iconText;
    new Notification(UTF8ToString(title), options);
    return 1;
  } catch (e) {
    console.log('Notifications: the browser refused one: ' + e);
    return 0;
  }
});

EM_JS(int, qm_js_resume_sound, (), {
  var sdl = Module['SDL2'];
  var context = sdl && sdl.audioContext;
  if (!context) return 0;
  if (context.state === 'running') return 1;
  var page = Module['quillmoorPage'] || (Module['quillmoorPage'] = {});
  var asked = context.resume();
  if (!page.soundStartSaid && asked && asked.then) {
    asked.then(function() {
      if (page.soundStartSaid || context.state !== 'running') return;
      page.soundStartSaid = true;
      console.log("Sound started by the player's first touch");
    }, function() {});
  }
  return context.state === 'running' ? 1 : 0;
});

EM_JS(void, qm_js_sync_saved_data, (), {
  var folder = Module['quillmoorSaveFolder'];
  if (!folder) { _qm_web_saved_data_synced(0); return; }
  // IndexedDB's copy is told apart by the files' times, which have milliseconds only: each
  // sync gives the files a time after the last one synced, so that a write within the same
  // millisecond as the last sync is not taken for the copy already stored.
  var page = Module['quillmoorPage'] || (Module['quillmoorPage'] = {});
  var stamp = Math.max(Date.now(), (page.lastStamp || 0) + 1);
  page.lastStamp = stamp;
  try {
    var names = FS.readdir(folder);
    for (var i = 0; i < names.length; ++i) {
      var path = folder + '/' + names[i];
      if (names[i] !== '.' && names[i] !== '..' && FS.isFile(FS.stat(path).mode)) {
        FS.utime(path, stamp, stamp);
      }
    }
  } catch (e) {
  }
  var told = false;
  var tell = function(ok, why) {
    if (told) return;
    told = true;
    if (!ok) console.log('Saved data: the copy to the browser storage failed: ' + why);
    _qm_web_saved_data_synced(ok ? 1 : 0);
  };
  // The files are written in one IndexedDB transaction whose every request is made here and
  // now, and which is committed at once: a copy made while the page is being left (a reload,
  // a closed tab) still reaches the storage, since nothing of it waits for a later callback of
  // a page that is gone. (FS.syncfs first reads what is stored, which such a page never
  // finishes.) It needs the database FS.syncfs opened at start; without it, FS.syncfs.
  var mount;
  var db;
  try {
    mount = FS.lookupPath(folder).node.mount;
    db = IDBFS.dbs[mount.mountpoint];
  } catch (e) {
  }
  if (!db) {
    FS.syncfs(false, function(error) { tell(!error, error); });
    return;
  }
  try {
    var local = null;
    IDBFS.getLocalSet(mount, function(error, set) {
      if (error) throw error;
      local = set.entries;
    });
    // The paths the storage may hold: what page.js read from it at start, and what every copy
    // since wrote. Once the last copy made is complete, the storage holds exactly its files.
    var stored = Module['quillmoorStoredPaths'] || {};
    var copy = page.copies = (page.copies || 0) + 1;
    var transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
    transaction.oncomplete = function() {
      if (copy === page.copies) Module['quillmoorStoredPaths'] = local;
      tell(true);
    };
    transaction.onerror = function(e) {
      e.preventDefault();
      tell(false, transaction.error || e.target.error);
    };
    transaction.onabort = function() { tell(false, transaction.error || 'aborted'); };
    // Folders before the files in them.
    Object.keys(local).sort().forEach(function(path) {
      IDBFS.loadLocalEntry(path, function(error, entry) {
        if (error) throw error;
        store.put(entry, path);
      });
    });
    // Files no longer in the folder leave the storage too.
    Object.keys(stored).forEach(function(path) {
      if (!local.hasOwnProperty(path)) store.delete(path);
    });
    Object.keys(local).forEach(function(path) { stored[path] = local[path]; });
    Module['quillmoorStoredPaths'] = stored;
    if (transaction.commit) transaction.commit();
  } catch (e) {
    try {
      if (transaction) transaction.abort();
    } catch (ignored) {
    }
    tell(false, e);
  }
});

// The field keeps a few characters of its own in front of the caret, so that an erasing key
// has something to erase: whatever it then holds beyond them was typed, whatever is missing
// of them was erased.
EM_JS(void, qm_js_start_typing, (int password), {
  var page = Module['quillmoorPage'] || (Module['quillmoorPage'] = {});
  var kMark = "\u200b";
  var kKept = kMark + kMark + kMark + kMark;
  var field = page.typing;
  if (!field) {
    field = document.createElement('input');
    field.setAttribute('autocomplete', 'off');
    field.setAttribute('autocapitalize', 'off');
    field.setAttribute('autocorrect', 'off');
    field.setAttribute('spellcheck', 'false');
    field.setAttribute('aria-hidden', 'true');
    // On the page but not seen; 16 px so that no phone zooms in on it.
    field.style.cssText = 'position:fixed;left:0;bottom:0;width:1px;height:1px;opacity:0;' +
                          'font-size:16px;border:0;padding:0;';
    document.body.appendChild(field);
    var reset = function() {
      field.value = kKept;
      field.setSelectionRange(kKept.length, kKept.length);
    };
    field.addEventListener('input', function() {
      var value = field.value;
      var kept = 0;
      while (kept < kKept.length && value.charAt(kept) === kMark) ++kept;
      if (kept < kKept.length) _qm_web_erased(kKept.length - kept);
      var typed = value.slice(kept).split(kMark).join("");
      if (typed) {
        var size = lengthBytesUTF8(typed) + 1;
        var at = _malloc(size);
        stringToUTF8(typed, at, size);
        _qm_web_typed(at);
        _free(at);
      }
      reset();
    });
    field.addEventListener('keydown', function(e) {
      if (e.key === 'Enter') {
        e.preventDefault();
        _qm_web_typing_done();
      }
    });
    field.addEventListener('blur', function() { page.typingOn = false; });
    page.typing = field;
    page.resetTyping = reset;
  }
  field.type = password ? 'password' : 'text';
  page.resetTyping();
  page.typingOn = true;
  field.focus({preventScroll: true});
});

EM_JS(void, qm_js_stop_typing, (), {
  var page = Module['quillmoorPage'];
  if (page && page.typing && page.typingOn) {
    page.typingOn = false;
    page.typing.blur();
  }
});

EM_JS(int, qm_js_typing, (), {
  var page = Module['quillmoorPage'];
  return page && page.typingOn ? 1 : 0;
});

EM_JS(int, qm_js_saved_data_changed, (), {
  var folder = Module['quillmoorSaveFolder'];
  var page = Module['quillmoorPage'] || (Module['quillmoorPage'] = {});
  var since = page.lastStamp || Module['quillmoorSavedDataRead'] || 0;
  try {
    var names = FS.readdir(folder);
    for (var i = 0; i < names.length; ++i) {
      if (names[i] === '.' || names[i] === '..') continue;
      var stat = FS.stat(folder + '/' + names[i]);
      if (FS.isFile(stat.mode) && stat.mtime.getTime() > since) return 1;
    }
  } catch (e) {
  }
  return 0;
});

EM_JS(void, qm_js_on_page_hide, (), {
  window.addEventListener('pagehide', function() { _qm_web_page_hidden(); });
});

// clang-format on

namespace eng::web {
namespace {

std::string TakeString(char* text) {
  std::string out = text ? text : "";
  std::free(text);
  return out;
}

}  // namespace

CanvasBox Canvas() {
  CanvasBox box;
  emscripten_get_canvas_element_size(kCanvas, &box.pixelWidth, &box.pixelHeight);
  box.left = EM_ASM_DOUBLE({ return Module['canvas'].getBoundingClientRect().left; });
  box.top = EM_ASM_DOUBLE({ return Module['canvas'].getBoundingClientRect().top; });
  emscripten_get_element_css_size(kCanvas, &box.cssWidth, &box.cssHeight);
  return box;
}

void CanvasPixels(int& width, int& height) {
  emscripten_get_canvas_element_size(kCanvas, &width, &height);
}

void PutPixels(const std::uint8_t* rgba, int width, int height, int x, int y, int w, int h) {
  qm_js_put_pixels(rgba, width, height, x, y, w, h);
}

bool OpenInNewTab(const std::string& url) {
  return qm_js_open_tab(url.c_str()) != 0;
}

std::string NotificationPermission() {
  return TakeString(qm_js_notification_permission());
}

void RequestNotificationPermission() {
  qm_js_request_notification_permission();
}

bool ShowNotification(const std::string& title, const std::string& body, const std::string& icon) {
  return qm_js_show_notification(title.c_str(), body.c_str(), icon.c_str()) != 0;
}

bool ResumeSound() {
  return qm_js_resume_sound() != 0;
}

void StartTyping(bool password) {
  qm_js_start_typing(password ? 1 : 0);
}

void StopTyping() {
  qm_js_stop_typing();
}

bool Typing() {
  return qm_js_typing() != 0;
}

void OnTyping(void (*text)(const char* utf8), void (*erased)(int count), void (*done)()) {
  g_typed = text;
  g_erased = erased;
  g_typingDone = done;
}

void SyncSavedData() {
  qm_js_sync_saved_data();
}

bool SavedDataChanged() {
  return qm_js_saved_data_changed() != 0;
}

void OnSavedDataSynced(void (*done)(bool ok)) {
  g_synced = done;
}

void OnPageHide(void (*hidden)()) {
  if (!g_pageHidden) qm_js_on_page_hide();
  g_pageHidden = hidden;
}

double NowMs() {
  return emscripten_get_now();
}

}  // namespace eng::web
