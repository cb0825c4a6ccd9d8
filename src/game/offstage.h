// Running parts of the game where nobody sees or hears them: to learn the
// state the intro leaves, and to draw the hero for the window's icon.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/game_state.h"
#include "frame/music.h"
#include "frame/screen.h"

namespace kel {

// What the intro leaves behind for the room after it.
struct IntroEnd {
  Room next = Room::EditorsRoom;
  ScreenMode mode = VgaGraphics;
  int colour = 15;
  MusicState music;
};

// Plays the intro offstage (a virtual clock, "1" for every key); false if
// it did not come to its end.
bool IntroEndState(IntroEnd* out);

// The hero's line figure as a square icon of size x size ARGB pixels: the
// figure's own pixels, 4:3 as on screen, white on a rounded black square.
std::vector<std::uint32_t> HeroIcon(int size);

// The same icon as a scalable picture: the figure's pixels as rectangles.
std::string HeroIconSvg();

}  // namespace kel
