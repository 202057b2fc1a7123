// What a tester of the page (the browser test, a developer at the console) can ask the game
// without a command line: where a named object is on the page and what it says, and how far
// the saved data has reached the browser's storage, its frames' times and the keyboard's
// focus. Each answers JSON:
//   Module.ccall('qm_web_object', 'string', ['string'], ['Bn_Ex0'])
//     {"found":true,"x":180.5,"y":402,"text":"apple","covered":""}
//   Module.ccall('qm_web_saved_state', 'string', [], [])
//     {"writes":12,"synced":12}
//   Module.ccall('qm_web_frame_times', 'string', [], [])
//     [3.1,2.9,...]   (milliseconds of work of each frame since the last call)
//   Module.ccall('qm_web_focus', 'string', [], [])
//     {"name":"Bn_Open_Shop","ring":true}   (the keyboard's focus; name "" where none)
#include <emscripten.h>
#include <fmt/format.h>

#include <string>

#include "engine/backend/web/FrameTimes.h"
#include "engine/backend/web/SavedDataSync.h"
#include "engine/backend/web/WebCanvas.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextInput.h"

namespace {

std::string g_answer;

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += fmt::format("\\u{:04x}", c);
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

}  // namespace

extern "C" {

// The first active object of that name: its centre on the page (CSS pixels), the text of its
// label (or of a label on a child; of a text input, its value), and what is drawn over its
// centre, if anything.
EMSCRIPTEN_KEEPALIVE const char* qm_web_object(const char* name) {
  eng::Engine* engine = eng::Engine::CurrentOrNull();
  eng::SceneObject* obj = engine ? engine->Tree().Find(name) : nullptr;
  if (!obj) {
    g_answer = R"({"found":false})";
    return g_answer.c_str();
  }
  std::string text;
  if (auto* input = obj->GetComponent<eng::TextInput>()) {
    text = input->Value();
  } else if (auto* label = obj->GetComponentInChildren<eng::Label>()) {
    text = label->Text();
  }
  const std::optional<eng::Vec3> centre = eng::OnScreenCentre(obj);
  const std::optional<eng::Vec3> page = centre ? eng::WebCanvas::UiToPage(*centre) : std::nullopt;
  std::string covered;
  if (centre) {
    eng::DrawList drawn;
    drawn.Build(engine->Tree(), &engine->GetAds());
    covered = drawn.CoverAt(obj, *centre).value_or("");
  }
  g_answer = page ? fmt::format(R"({{"found":true,"x":{},"y":{},"text":{},"covered":{}}})", page->x,
                                page->y, Quoted(text), Quoted(covered))
                  : fmt::format(R"({{"found":true,"offScreen":true,"text":{}}})", Quoted(text));
  return g_answer.c_str();
}

// The store's writes that reached its file, and those of them the browser holds a copy of.
EMSCRIPTEN_KEEPALIVE const char* qm_web_saved_state() {
  eng::Engine* engine = eng::Engine::CurrentOrNull();
  const auto writes = engine ? engine->GetStore().WritesOnDisk() : 0;
  g_answer = fmt::format(R"({{"writes":{},"synced":{}}})", writes,
                         eng::SavedDataSync::Instance().Synced());
  return g_answer.c_str();
}

// The control the keyboard's focus is on, and whether its ring is drawn.
EMSCRIPTEN_KEEPALIVE const char* qm_web_focus() {
  eng::Engine* engine = eng::Engine::CurrentOrNull();
  const eng::SceneObject* focused = engine ? engine->GetFocus().Focused() : nullptr;
  g_answer = fmt::format(R"({{"name":{},"ring":{}}})", Quoted(focused ? focused->Name() : ""),
                         engine && engine->GetFocus().RingShown());
  return g_answer.c_str();
}

// The work time of each frame since the last call, in milliseconds.
EMSCRIPTEN_KEEPALIVE const char* qm_web_frame_times() {
  g_answer = fmt::format("[{:.3f}]", fmt::join(eng::web::FrameTimes::Take(), ","));
  return g_answer.c_str();
}
}
