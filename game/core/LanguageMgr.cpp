/*
 * Keeps a label's text in step with the translation table. Start subscribes to the change event
 * and applies the current text once; later switches come back through the same method. A language
 * button only passes its code to the live table, whose event then reaches the labels.
 */
#include "game/core/LanguageMgr.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/core/LanguageDataLoad.h"

namespace qm {
using namespace eng;

LanguageMgr::LanguageMgr() {
  Handle("ChangeLanguage", &LanguageMgr::ChangeLanguage);
}

void LanguageMgr::Start() {
  _uiLabel = Object()->GetComponent<Label>();
  // Zero means no subscription; the test keeps a repeated Start from adding a second handler.
  if (!_subscription) {
    _subscription = LanguageDataLoad::_languageChange.Add([this] { ChangeLanguage(); });
  }
  ChangeLanguage();
}

void LanguageMgr::OnDestroy() {
  // The handler holds a bare this in a static event, so left behind it would run on a destroyed
  // object.
  if (_subscription) LanguageDataLoad::_languageChange.Remove(_subscription);
  _subscription = 0;
}

void LanguageMgr::ChangeLanguage() {
  Label* label = _uiLabel.Get();
  if (!label) {
    if (!_missingLogged) Log::Warn("Translated label '{}' has no label", Object()->Name());
    _missingLogged = true;
    return;
  }
  const LanguageDataLoad* table = LanguageDataLoad::_languageDataLoad;
  const std::string* text = table ? table->Find(_textId) : nullptr;
  if (!text) {
    if (!_missingLogged) {
      Log::Warn("Translated label '{}': {} is not in the translation table; it keeps '{}'",
                Object()->Name(), _textId, label->Text());
    }
    // One flag serves both warnings and is never reset, so further switches stay quiet.
    _missingLogged = true;
    return;
  }
  label->SetText(*text);
  Log::Info("Label {} ({}): {}", Object()->Name(), _textId, *text);
}

BN_ChangeLanguage::BN_ChangeLanguage() {
  Handle("OnClick", &BN_ChangeLanguage::OnClick);
}

void BN_ChangeLanguage::OnClick() {
  if (LanguageDataLoad* table = LanguageDataLoad::_languageDataLoad) {
    table->ChangeLanguage(_code);
  } else {
    Log::Warn("Language button '{}': no translation table in this run", Object()->Name());
  }
}

}  // namespace qm
