/*
 * Builds the letter icon and the letter panel and wires both to one PrincessPost controller. The
 * objects come first, because the controller is then handed pointers to the icon, the panel and
 * the two labels whose text starts empty. A click on the icon goes to ShowMessage and a click on
 * the thank-you button to CloseMessage, and the back key is told of that same button by name.
 */
#include "game/scenes/LobbyLetters.h"

#include "engine/core/SceneObject.h"
#include "engine/services/Resources.h"
#include "game/events/PrincessPost.h"
#include "game/lobby/IntroMgr.h"
#include "game/scenes/LobbyKit.h"
#include "game/scenes/LobbyStyle.h"
#include "game/scenes/SceneKit.h"

namespace qm::lobbyscene {
using namespace eng;
using namespace kit;

namespace {

constexpr const char* kStoryDocument = "text/Story.xml";  // holds the letters
constexpr Color kRose = Color::Hex(0xc2456e);             // the princess's ink

// The letter, on a sheet centred a little above the screen's middle.
constexpr Vec3 kSheetAt{0, 30};
constexpr Vec3 kTitleAt{0, 300};
constexpr Vec3 kPortraitAt{0, 170};
constexpr Vec3 kMessageAt{0, -40};
constexpr Vec3 kGiftIconAt{-70, -181};
constexpr Vec3 kGiftAt{36, -181};
constexpr Vec3 kCloseAt{0, -300};

}  // namespace

void BuildLetters(SceneObject* screen, SceneObject* menu, const LobbyControllers& c) {
  // Starts hidden; the controller receives it as postIcon below.
  SceneObject* icon = Hidden(FeatureButton(menu, "Bn_PrincessPost", "Bn_PrincessPost", Tr{65, "Letter"},
                                           FeatureSlot::PrincessPost));

  SceneObject* panel = PanelRoot(screen, "Panel_PrincessMessage", "Lobby_Dim", kDim, kParkedLeft);
  SceneObject* sheet = Image(panel, "Plate_PrincessMessage", "Lobby_LetterPlate", kSheetAt);
  Text(sheet, "Label_PrincessMessageTitle", "A letter from the princess", kTitleAt, 520, 50,
       Strong(32, kRose));
  Image(sheet, "PrincessPicFrame", "Story_PortraitFrame", kPortraitAt, kGold);
  Image(sheet, "PrincessPic", "PrincessPic", kPortraitAt);
  SceneObject* message =
      Text(sheet, "Label_PrincessMessage", "", kMessageAt, 500, 200, Body(28, kInk));
  Image(sheet, "Icon_PrincessGift", "Icon_Gold", kGiftIconAt);
  SceneObject* gift =
      Text(sheet, "Label_PrincessGift", "", kGiftAt, 160, 44, Strong(32, kDeepGold, Label::Align::Left));
  SceneObject* close = CaptionButton(sheet, PrincessPost::kCloseControl, "Bn_Wide", "Thank you!",
                                     kCloseAt, Title(34), kRose);

  auto* letters = Node(panel, "PrincessPost")->AddComponent<PrincessPost>();
  letters->postIcon = icon;
  letters->uiPrincessMessage = panel;
  letters->message = message->GetComponent<Label>();
  letters->_labelGift = gift->GetComponent<Label>();
  // The letters are read once, while the lobby is built. If the document does not load,
  // ReadLetters gets an empty string in its place.
  letters->postText = PrincessPost::ReadLetters(Resources::LoadText(kStoryDocument).value_or(""));
  letters->_lobbyController = c.intro->Object();
  letters->_backKey = c.backKey->Object();
  Clicks(icon).OnClick(letters, &PrincessPost::ShowMessage);
  Clicks(close).OnClick(letters, &PrincessPost::CloseMessage);
  // The same constant names the button above, so the back key and the button stay in step.
  c.backKey->DeclarePopup(PrincessPost::kPopupName, PrincessPost::kCloseControl);
  // Both texts were created in plain English and get their table ids here by object name, so
  // renaming either object means changing this list too.
  TranslateNamed(panel, {{"Label_PrincessMessageTitle", 182},
                         {"Label_Bn_Close_PrincessMessage", 183}});
}

}  // namespace qm::lobbyscene
