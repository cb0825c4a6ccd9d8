/*
 * Runs the state of the F1 menu: which page is up, which line is picked, and what a key or click
 * on it leads to. The lines are built afresh from the caller's facts for drawing as well as for
 * choosing, so a line's number means the same in both as long as the facts agree. Moves between
 * pages are settled here and give back None; other choices go back to the caller as an action to
 * carry out.
 */
#include "platform/realtime/help_menu.h"

#include <algorithm>

#include "frame/key_names.h"
#include "platform/realtime/controls.h"
#include "platform/realtime/messages.h"

namespace kel {

std::vector<std::string> KeyHelpLines() {
  std::vector<std::string> out;
  for (const ControlKey& c : ControlKeys()) {
    out.push_back(std::string(c.shown) + ": " + std::string(c.german));
  }
  // The game's own keys follow those of the controls table, in the order given here.
  for (Say s : {Say::KeysLetters, Say::KeysDigits, Say::KeysAnyKey, Say::KeysClick}) {
    out.push_back(Message(s));
  }
  return out;
}

void HelpMenu::Open() {
  open_ = true;
  page_ = Page::Main;
  selected_ = 0;
}

// An item's place in this list is its digit less one, and optional lines shift those after them:
// with all three, quitting is the tenth line, with none the seventh.
std::vector<HelpMenu::Item> HelpMenu::Items(const MenuFacts& f) const {
  std::vector<Item> items;
  if (page_ == Page::Keys) return items;
  if (page_ == Page::Confirm) {
    // Choose() puts the selection on index 1 when it opens this page, so the "no" must stay
    // second.
    items.push_back({MenuAction::NewGame, Message(Say::NewGameYes)});
    items.push_back({MenuAction::Close, Message(Say::NewGameNo)});
    return items;
  }
  const std::string volume = std::to_string(f.volume);
  items.push_back({MenuAction::Close, Message(Say::MenuGoOn)});
  items.push_back({MenuAction::ToggleSound,
                   Message(Say::MenuSound, Message(f.mute ? Say::MenuOff : Say::MenuOn))});
  items.push_back({MenuAction::Quieter, Message(Say::MenuQuieter, volume)});
  items.push_back({MenuAction::Louder, Message(Say::MenuLouder)});
  items.push_back({MenuAction::ToggleReadAloud, Message(Say::MenuReadAloud)});
  if (f.fullscreen) items.push_back({MenuAction::Fullscreen, Message(Say::MenuFullscreen)});
  if (f.keptGames) items.push_back({MenuAction::KeptGames, Message(Say::MenuKeptGames)});
  if (f.newGame) items.push_back({MenuAction::NewGame, Message(Say::MenuNewGame)});
  // The key help is a page of its own: its line does nothing outside.
  items.push_back({MenuAction::None, Message(Say::MenuKeys)});
  items.push_back({MenuAction::Quit, Message(Say::MenuQuit)});
  return items;
}

Banner HelpMenu::Shown(const MenuFacts& f) const {
  Banner b;
  if (page_ == Page::Keys) {
    b.lines.push_back(Message(Say::KeysTitle));
    for (std::string& l : KeyHelpLines()) b.lines.push_back(std::move(l));
    b.lines.push_back(Message(Say::KeysBack));
    return b;
  }
  b.lines.push_back(Message(page_ == Page::Confirm ? Say::NewGameAsk : Say::MenuTitle));
  const std::vector<Item> items = Items(f);
  // Digits 1 to 9, then 0 for a tenth line, as on the keyboard's row.
  for (std::size_t i = 0; i < items.size(); ++i) {
    b.lines.push_back(std::to_string((i + 1) % 10) + " " + items[i].label);
  }
  b.selected = selected_ + 1;
  return b;
}

// Settles page changes itself and hands other actions to the caller. The tests on the page matter,
// as NewGame and Close mean different things on the main page and on the question.
MenuAction HelpMenu::Choose(int item, const MenuFacts& f) {
  const std::vector<Item> items = Items(f);
  // Digits beyond the last line end here, as do clicks on the title (item -1) or beside the lines
  // (item -2).
  if (item < 0 || item >= int(items.size())) return MenuAction::None;
  selected_ = item;
  const Item& it = items[std::size_t(item)];
  if (page_ == Page::Main && it.action == MenuAction::None) {
    page_ = Page::Keys;
    return MenuAction::None;
  }
  if (page_ == Page::Main && it.action == MenuAction::NewGame) {
    page_ = Page::Confirm;
    selected_ = 1;  // "no" first: a stray Enter keeps the game
    return MenuAction::None;
  }
  // The "no" carries Close, but it leads back to the main page and leaves the menu open.
  if (page_ == Page::Confirm && it.action == MenuAction::Close) {
    page_ = Page::Main;
    selected_ = 0;
    return MenuAction::None;
  }
  return it.action;
}

MenuAction HelpMenu::Press(const Key& key, const MenuFacts& f) {
  if (!open_) return MenuAction::None;
  // Whatever key comes, it leaves the key help. The selection is untouched, so it is still on the
  // line that opened the page.
  if (page_ == Page::Keys) {
    page_ = Page::Main;
    return MenuAction::None;
  }
  // Both remaining pages have fixed lines, so n is not zero in the divisions below.
  const int n = int(Items(f).size());
  if (key == kEscKey || key == FunctionKey(1)) {
    if (page_ == Page::Main) return MenuAction::Close;
    page_ = Page::Main;
    selected_ = 0;
    return MenuAction::None;
  }
  if (key == KeyOf(EditKey::Up)) {
    // Adding n before taking 1 keeps the sum from going negative: with 7 lines, Up from 0 gives 6,
    // the last.
    selected_ = (selected_ + n - 1) % n;
  } else if (key == KeyOf(EditKey::Down)) {
    selected_ = (selected_ + 1) % n;
  } else if (key == kEnterKey || key == Key{' ', 0}) {
    return Choose(selected_, f);
  } else if (key.code >= '1' && key.code <= '9') {
    return Choose(key.code - '1', f);
  } else if (key.code == '0') {
    return Choose(9, f);
  }
  return MenuAction::None;
}

MenuAction HelpMenu::ClickLine(int line, const MenuFacts& f) {
  if (!open_) return MenuAction::None;
  if (page_ == Page::Keys) {
    page_ = Page::Main;
    return MenuAction::None;
  }
  return Choose(line - 1, f);
}

void HelpMenu::PointAtLine(int line, const MenuFacts& f) {
  // Pointing beside the lines or at the title keeps the old selection.
  if (page_ != Page::Keys && line >= 1 && line <= int(Items(f).size())) selected_ = line - 1;
}

}  // namespace kel
