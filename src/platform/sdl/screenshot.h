// Screenshots: the picture as the player sees it, in the pictures folder.
#pragma once

#include <string>

#include "frame/screen.h"
#include "platform/realtime/messages.h"

namespace kel {

// $XDG_PICTURES_DIR/kelmoro as `xdg-user-dir PICTURES` names it (within
// `timeout` seconds), else ~/Pictures/kelmoro; empty when there is no home.
std::string ScreenshotFolder(double timeout = 2);

// Saves the picture 1280 wide, 960 high at 4:3 (800 with square pixels),
// scaled sharp, as kelmoro-DATE-TIME.png in `folder` (created if need be);
// never over another file. False with what failed in *trouble.
bool SaveScreenshot(const Screen& screen, bool blinkOff, bool aspect, const std::string& folder,
                    std::string* path, FileTrouble* trouble);

}  // namespace kel
