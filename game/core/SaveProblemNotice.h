#pragma once
// Tells the player what the preference store has to say about the saved data, once each:
// that a damaged store was moved aside and a new game begins, or that progress cannot be
// saved and why. Each scene attaches one, aimed at that scene's own place for messages:
// either an object told "ShowWarningMessage" with the text (the lobby's "IntroMgr", the
// battle controller) or a label of its own (the boot screen). A notice waits in the store
// until a scene with this behaviour takes it.
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/ObjRef.h"
#include "game/core/PlayerKeys.h"

namespace eng {
class Label;
class SceneTree;
}  // namespace eng

namespace qm {

class SaveProblemNotice : public eng::Behaviour {
 public:
  // The scene's notice while it exists (the boot waits while it holds the screen).
  static SaveProblemNotice* _saveProblemNotice;

  std::string _receiverName;        // the object told "ShowWarningMessage"; else the label
  eng::CompRef<eng::Label> _label;  // shows every notice of the scene, one under the other
  int _lineLength = 30;             // characters a line of the message box or label holds
  double _holdSeconds = 0;          // a shown notice keeps the scene this long (the boot)
  double _spacingSeconds = 2.5;     // a message box shows one notice at a time

  // A notice object for the scene, telling the object named receiver (its message box holds
  // lines of lineLength characters).
  static SaveProblemNotice* ToReceiver(eng::SceneTree& tree, std::string receiver, int lineLength);
  // A notice object for the scene, showing on the label of the object labelName; a notice
  // shown keeps the scene for holdSeconds.
  static SaveProblemNotice* ToLabel(eng::SceneTree& tree, std::string_view labelName,
                                    int lineLength, double holdSeconds);

  void Awake() override;
  void Update() override;  // takes and shows the store's next notice when one is due
  void OnDestroy() override;

  // Whether a notice shown less than _holdSeconds of real time ago is still to be read.
  bool Holding() const;

  // The player's text of a notice: "Your progress cannot be saved. The disk is full." or
  // "Your saved data was damaged. It was kept as <file name> and a new game begins."
  static std::string NoticeText(const keys::Notice& notice);
  // The text broken at blanks into lines of at most lineLength characters (a longer word
  // keeps a line of its own).
  static std::string Wrapped(std::string_view text, int lineLength);

 private:
  void Show(const std::string& text);

  double _shownAt = -1;  // unscaled time of the last notice shown
};

}  // namespace qm
