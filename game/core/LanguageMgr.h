#pragma once
// A translated label: takes its text from the translation table under `_textId` when first
// active, and again after every language switch for as long as it exists. A text id the
// table lacks leaves the label's own text (logged once).
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/ObjRef.h"
#include "engine/ui/Label.h"

namespace qm {

class LanguageMgr : public eng::Behaviour {
 public:
  LanguageMgr();

  std::string _textId;  // "TRANS_<id>"
  eng::CompRef<eng::Label> _uiLabel;

  void Start() override;
  void OnDestroy() override;
  void ChangeLanguage();

 private:
  int _subscription = 0;
  bool _missingLogged = false;
};

// The language buttons: a click switches the UI language to `_code` ("en", "kr") through the
// live translation table.
class BN_ChangeLanguage : public eng::Behaviour {
 public:
  BN_ChangeLanguage();

  std::string _code;

  void OnClick();
};

}  // namespace qm
