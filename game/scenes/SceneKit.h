#pragma once
// Small builders for scene content: every scene builder makes its objects with these, so
// the scenes read as layouts rather than as engine calls. Positions and sizes are UI units
// of the 720 x 1280 portrait screen, origin at its centre, y up.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

namespace eng {
class SceneTree;
}
namespace qm {
class WordStateMark;
class WordStats;
}  // namespace qm

namespace qm::kit {

struct TextStyle {
  int size = 32;
  eng::Color color{1, 1, 1, 1};
  eng::Label::Align align = eng::Label::Align::Center;
  eng::Label::Effect effect = eng::Label::Effect::None;
  eng::Color effectColor{0, 0, 0, 1};
  bool bold = false;
  bool fit = false;  // a text that can grow (amount, name, meaning): shrinks, then cuts, to fit
};

// The style for a label whose text can grow: it shrinks to the label's width (never below the
// readable size) and is cut with an ellipsis beyond that; a list of several lines only cuts.
inline TextStyle Fitting(TextStyle style) {
  style.fit = true;
  return style;
}

// A fixed text of a scene, in the UI language: its id in the translation table
// (assets/text/Language.xml, "TRANS_" + id) and the English text it is built with, which is
// the table's English entry (a content test holds them equal). The label shows the table's
// text in the UI language from its first frame on and follows every language switch.
struct Tr {
  int id;
  std::string english;
};
// The id of the last text of the translation table (`LanguageDataLoad._lastTextIdNum`).
inline constexpr int kLastTextId = 252;

// An empty object at a local position.
eng::SceneObject* Node(eng::SceneObject* parent, std::string name, eng::Vec3 pos = {});
// An object with a rectangle of the given size (layout, hit region, alpha group).
eng::SceneObject* Box(eng::SceneObject* parent, std::string name, eng::Vec3 pos, float w, float h);
// The size a sprite is drawn at, from the sprite table (assets/art/sprites.txt); nothing, and
// one log line, for a sprite the table lacks.
eng::Vec3 SpriteSize(std::string_view sprite);
// An image, at its sprite's size.
eng::SceneObject* Image(eng::SceneObject* parent, std::string name, std::string sprite,
                        eng::Vec3 pos, eng::Color tint = {});
// A text label.
eng::SceneObject* Text(eng::SceneObject* parent, std::string name, std::string text, eng::Vec3 pos,
                       float w, float h, const TextStyle& style = {});
eng::SceneObject* Text(eng::SceneObject* parent, std::string name, const Tr& text, eng::Vec3 pos,
                       float w, float h, const TextStyle& style = {});
// Makes the label on obj a translated one, text TRANS_<id>; returns obj.
eng::SceneObject* Translated(eng::SceneObject* label, int id);
// Makes the labels below root (inactive ones included) with the given names translated, each
// with its text id; for labels that helpers or tables of a builder make. A name that is not
// there is logged.
void TranslateNamed(eng::SceneObject* root,
                    std::initializer_list<std::pair<std::string_view, int>> labels);
// A pressable image; wire it with Clicks(obj).OnClick(target, &Target::Method).
eng::SceneObject* ButtonImage(eng::SceneObject* parent, std::string name, std::string sprite,
                              eng::Vec3 pos, eng::Color tint = {});
eng::Button& Clicks(eng::SceneObject* buttonObject);
// A pressable image with a caption centred on it: a child label named "Label_" + name, the
// button's size less kCaptionMargin.
inline constexpr eng::Vec3 kCaptionMargin{20, 10};
eng::SceneObject* CaptionButton(eng::SceneObject* parent, std::string name, std::string sprite,
                                std::string caption, eng::Vec3 pos, const TextStyle& style = {},
                                eng::Color tint = {});
eng::SceneObject* CaptionButton(eng::SceneObject* parent, std::string name, std::string sprite,
                                const Tr& caption, eng::Vec3 pos, const TextStyle& style = {},
                                eng::Color tint = {});
// Hides obj (it stays findable with FindAny) and returns it.
eng::SceneObject* Hidden(eng::SceneObject* obj);

// The word list of a stage, as the stage popup and the next-stage panel show it: the labels
// "Label_QuestWordJp_A" (words only), "Label_QuestWordJp" and "Label_QuestWordKr" (words with
// their meanings), and five entries: the speaker "WordStats_0".."WordStats_4" at x = entryX
// (it carries the entry's WordStats) and, kEntryControlStep to its left as its child, the
// bookmark control "Bn_BookmarkWord_0".."Bn_BookmarkWord_4" bound to the same entry, and
// kMarkStep further left the mark of where the player stands with the word ("WordMark_<i>",
// WordStateMark: "Mark_New_<i>", "Mark_Learning_<i>", "Mark_Known_<i>"). The labels keep the
// left edge that pos and width give and end before the marks. Each word takes two
// lines, the word and then (with meanings) its meaning; labels centre their lines, so the
// words-only label and the meanings' label (one line more, as it starts with a line break) sit half
// a line lower than the words' label, and each entry sits level with its word, or between a word
// and its meaning.
inline constexpr float kEntryControlStep = 72;
inline constexpr float kMarkStep = 52;
struct WordListLayout {
  eng::Vec3 pos;  // the centre of the words' label
  float width = 440;
  float entryX = 245;
  TextStyle words, meanings;
};
void WordList(eng::SceneObject* plate, const WordListLayout& layout);
// The mark of where the player stands with the word of `entry`: a WordStateMark on
// "WordMark" + suffix under parent at `at`, its three marks named "Mark_New", "Mark_Learning"
// and "Mark_Known" + suffix.
qm::WordStateMark* WordMark(eng::SceneObject* parent, qm::WordStats* entry,
                            const std::string& suffix, eng::Vec3 at);

// The root of a scene's screen: a full-screen rect and the camera, set to the portrait
// aspect when the scene starts.
eng::SceneObject* ScreenRoot(eng::SceneTree& tree, std::string name);

// The id of the last word that the word database reads (and a downloaded list must hold).
inline constexpr int kLastWordId = 684;

// The objects that live for the whole run, made by whichever scene comes first: the word
// database (last word id 684), the translation table (last text id kLastTextId), the stat
// tables, the infinite-dungeon flag and the ad manager.
// The copies a later scene makes remove themselves as they wake. Create them before the
// scene's controller, which reads them as it wakes.
void LongLivedObjects(eng::SceneTree& tree);
// The translation table "LanguageDataLoad" alone, for the scenes before the lobby (boot and
// story), whose labels are translated too; a copy removes itself as it wakes.
void TranslationTable(eng::SceneTree& tree);
// The scene's sound clip table "SoundDataAssetLink": clip n at "Sound/Sound_" + n, 1 to 10.
eng::SceneObject* SoundTable(eng::SceneTree& tree);
// A one-shot sound object under parent: each time it becomes active (with its parent) it plays
// clip soundNum of the scene's table after delay seconds, and destroyDelay seconds later it is
// gone. Put it under an object that shows once in the scene's life.
eng::SceneObject* OneShotSound(eng::SceneObject* parent, std::string name, int soundNum,
                               float delay, float destroyDelay = 2);
// A scene loader: enabling its (disabled) PreLoading loads `scene` after `delay` seconds.
eng::SceneObject* SceneLoader(eng::SceneTree& tree, std::string name, std::string scene,
                              float delay);

}  // namespace qm::kit
