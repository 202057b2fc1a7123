#pragma once
// The princess event, the scene "Princess_Event": a dialogue between the hero and the
// princess read from the dialogue document (rows Dialog_1 to Dialog_12), each line in the
// speech box its Dir names. A line is set and revealed, its box's next button shows a second
// later, and the line stays until that button is pressed. After the last line the event is
// taken ("GetClearReward_3"), the ending panel shows and the scene goes back to the lobby.
//
// The document is parsed once. Where several rows share a number the last counts; a missing
// row is a line of box 0 without text. A row whose Dir is not a number or names no speech box
// is logged and skipped. A document that does not parse ends the scene at once: back to the
// lobby, the event not taken.
#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/ObjRef.h"
#include "game/core/PreLoading.h"
#include "game/events/PrincessEvenItem.h"

namespace eng {
class AudioSource;
class Label;
}  // namespace eng

namespace qm {

class PrincessEventMgr : public eng::Behaviour {
 public:
  static constexpr double kLineSeconds = 1.0;   // a line stands alone before its next button
  static constexpr double kLineGap = 0.2;       // after a press, before the next line
  static constexpr double kEndingDelay = 1.0;   // after the last line, before the ending panel
  static constexpr double kEndingSeconds = 3.0; // the ending panel, before the lobby
  static constexpr int kEventGroup = 3;         // the gift key the event is recorded under

  PrincessEventMgr();

  eng::CompRef<PreLoading> _preLoading;  // back to the lobby
  std::string eventData;                 // the dialogue document
  eng::ObjRef uiEnding;                  // the ending panel
  eng::CompRef<eng::AudioSource> audios;  // the scene's music
  // By speech box (a line's Dir): the boxes, their labels and their next buttons.
  std::vector<eng::ObjRef> _messageGroup;
  std::vector<eng::CompRef<eng::Label>> _labelDialogText;
  std::vector<eng::ObjRef> _dialogNextBn;
  std::array<int, 2> startNum = {1, 13};  // rows [startNum[g], startNum[g + 1]) of group g
  std::vector<PrincessEvenItem> eventItem;  // the lines loaded for the event
  bool _next = false;                       // set by the next buttons
  int selectEventGroupNum = 0;

  void Start() override;
  // The next buttons' click.
  void NextMessage();
  // The line of row `num`; nothing for a row whose Dir is not a number or names no speech
  // box, and for a document that does not parse.
  std::optional<PrincessEvenItem> CallDialogItem(int num);
  // Whether the dialogue document parses (parsing it the first time).
  bool DocumentReads();

 private:
  eng::Task Dialogue();
  eng::Task Ending();
  void BackToLobby();
  int SpeechBoxCount() const;

  struct Row {
    bool hasDir = false;
    std::string dir, text;
  };
  // eventData's rows by element name (the last of a name), read once.
  std::unordered_map<std::string, Row> _rows;
  bool _parsed = false, _reads = false;
};

}  // namespace qm
