// The F1 menu over the picture: help and settings, by keys, mouse and
// touch. What it shows and what a key or a click on a line does; the
// real-time core carries it out.
#pragma once

#include <string>
#include <vector>

#include "frame/backend.h"
#include "platform/realtime/banner.h"

namespace kel {

enum class MenuAction {
  None,
  Close,
  ToggleSound,
  Quieter,
  Louder,
  ToggleReadAloud,
  Fullscreen,
  KeptGames,
  NewGame,
  Quit,
};

// What the menu offers and says depends on.
struct MenuFacts {
  bool mute = false;
  int volume = 0;
  bool fullscreen = false;  // the platform has it
  bool keptGames = false;   // a list of kept games exists
  bool newGame = false;     // the platform can start a new game
};

class HelpMenu {
 public:
  void Open();
  void Close() { open_ = false; }
  bool IsOpen() const { return open_; }

  // The menu as a banner in the middle of the picture: the title first.
  Banner Shown(const MenuFacts& facts) const;
  // A key: Up and Down pick, Enter and Space choose, a digit chooses its
  // line, Esc (and F1) close or go back.
  MenuAction Press(const Key& key, const MenuFacts& facts);
  // A click on the banner's line (-1: beside the lines), and the pointer
  // over it.
  MenuAction ClickLine(int line, const MenuFacts& facts);
  void PointAtLine(int line, const MenuFacts& facts);

 private:
  enum class Page { Main, Keys, Confirm };
  struct Item {
    MenuAction action;
    std::string label;  // UTF-8
  };
  // The lines to choose from on this page (none on the key help).
  std::vector<Item> Items(const MenuFacts& facts) const;
  MenuAction Choose(int item, const MenuFacts& facts);

  bool open_ = false;
  Page page_ = Page::Main;
  int selected_ = 0;
};

// Every key in German, from the controls table and the game's own: for the
// key help.
std::vector<std::string> KeyHelpLines();

}  // namespace kel
