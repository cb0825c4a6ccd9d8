/*
 * Drives the game's pictures, speech, keys, pauses and waits in real time, leaving the drawing,
 * sound and input of a platform to hooks. Service() is the centre: it collects events, holds while
 * the player pauses, then brings up the pictures and speech that have come due. Presenting, key
 * waits and sleeps all go through it, and NextService() tells the waits how long they may rest
 * before it is needed again. Moments of the game are in the pacer's real seconds, which stop in a
 * pause and run faster in a hurry; notices, blinking and display frames go by Clock().
 */
#include "platform/realtime/realtime_backend.h"

#include <algorithm>
#include <cmath>

#include "platform/realtime/messages.h"

namespace kel {

RealtimeBackend::RealtimeBackend(const Pacer::Clock& clock)
    : pacer_(clock), clock_(clock), start_(clock()) {}

std::string RealtimeBackend::HurryHint() const { return Message(Say::HurryHint); }

// ---- the picture ----

void RealtimeBackend::Present(const Screen& screen, PresentReason) {
  if (stopped_) return;
  // A picture drawn after a tune is shown when the tune has been heard: at
  // the real moment of the game's time.
  pictures_.Add(screen, pacer_.Due(), Real());
  // A picture already due can go up right away, if the display is ready for a frame.
  Service();
}

// Replaces the texts said before with this one. It starts now if the game's time has been reached,
// else Service() starts it at speechDue_.
void RealtimeBackend::Speak(Voice voice, std::string_view utf8) {
  if (stopped_) return;
  saying_ = true;
  speech_.assign(1, {voice, std::string(utf8)});
  heldFrom_ = 0;
  const double due = pacer_.Due();
  // A millisecond of slack, so that rounding does not hold back a text that is due now.
  if (due <= Real() + 0.001) {
    speechHeld_ = false;
    SayFrom(0);
    return;
  }
  // After a tune, with the picture that waits for it.
  StopSpeech();
  speechHeld_ = true;
  speechDue_ = due;
}

// Adds a text behind those of the last Speak(). With nothing being said there is none to follow,
// and it becomes a Speak() itself.
void RealtimeBackend::SpeakNext(Voice voice, std::string_view utf8) {
  if (stopped_) return;
  if (!saying_) return Speak(voice, utf8);
  speech_.push_back({voice, std::string(utf8)});
  if (speechHeld_) return;  // goes with the ones waiting already
  const double due = pacer_.Due();
  if (due <= Real() + 0.001) {
    SayFrom(speech_.size() - 1);
    return;
  }
  speechHeld_ = true;
  // The texts before this one have already been passed to SayFrom(), so the wait covers the new
  // one alone.
  heldFrom_ = speech_.size() - 1;
  speechDue_ = due;
}

// Again after a hurry or the mute: the newest text.
void RealtimeBackend::SayNow() {
  if (Quiet()) {
    StopSpeech();
    return;
  }
  // Says the last text alone, not the whole row. back() needs an entry: the callers ask saying_
  // first, which Speak() sets together with the first text.
  StartSpeech(speech_.back().voice, speech_.back().text);
}

void RealtimeBackend::SayFrom(std::size_t first) {
  // Marks the texts as handed over even when it is quiet, so those skipped now are not taken up by
  // a later SayFrom(heldFrom_).
  heldFrom_ = speech_.size();
  if (Quiet()) {
    // A new saying ends the old speech even when it is quiet itself; a text that merely follows
    // leaves things as they are.
    if (first == 0) StopSpeech();
    return;
  }
  for (std::size_t i = first; i < speech_.size(); ++i) {
    if (i == 0) {
      StartSpeech(speech_[i].voice, speech_[i].text);
    } else {
      FollowSpeech(speech_[i].voice, speech_[i].text);
    }
  }
}

// The old texts stay in speech_, but with saying_ off the next SpeakNext() starts afresh through
// Speak().
void RealtimeBackend::Hush() {
  saying_ = false;
  speechHeld_ = false;
  StopSpeech();
}

void RealtimeBackend::Draw(double t) {
  // Remembers the blink phase drawn, which Service() compares with the present one to see when a
  // redraw is needed.
  shownBlinkOff_ = pictures_.ShownBlinks() && BlinkDark(t);
  Show(pictures_.Shown(), shownBlinkOff_);
  lastDraw_ = t;
  redraw_ = false;
  drewOnce_ = true;
}

void RealtimeBackend::Service() {
  // Events come first because they may pause or stop the game; hence the hold and the test for a
  // stop right after.
  PumpEvents();
  if (pacer_.Paused()) HoldWhilePaused();
  if (stopped_) return;
  Chores();
  ExpireNotice();
  HintHurry();

  pictures_.Arrive(Real());
  // Speech held back is due by the same clock as the pictures, so a text and its picture come up
  // in the same pass.
  if (speechHeld_ && speechDue_ <= Real()) {
    speechHeld_ = false;
    SayFrom(heldFrom_);
  }
  const double t = Clock();
  // The slack lets a wait that ends just short of the frame still count. TakeNewest() is asked
  // only when a frame is due, since it uses the picture up.
  const bool frameDue = t - lastDraw_ >= FrameInterval() - 0.001;
  // Pictures come faster than the display shows them only in bursts (short
  // pauses); the newest one is drawn at the next display frame.
  const bool changed = pictures_.HaveNewest() && frameDue && pictures_.TakeNewest();
  const bool blinkTurned = pictures_.ShownBlinks() && BlinkDark(t) != shownBlinkOff_;
  // A turn of the blinking is drawn at once; new pictures and other redraws wait for the display
  // frame.
  if (changed || blinkTurned || (redraw_ && frameDue)) Draw(t);
}

// Clock seconds until Service() has something to do, 0 if it is overdue. Picture and speech
// moments are real seconds and must be divided by the rate: at rate 8, 0.8 real seconds pass in
// 0.1 on the clock.
double RealtimeBackend::NextService() const {
  const double t = Clock();
  double wait = kInf;
  if (pictures_.HeldBack()) wait = (pictures_.NextDue() - Real()) / pacer_.Rate();
  if (speechHeld_) wait = std::min(wait, (speechDue_ - Real()) / pacer_.Rate());
  if (pictures_.HaveNewest() || redraw_) wait = std::min(wait, lastDraw_ + FrameInterval() - t);
  if (pictures_.ShownBlinks()) {
    // The time left in the current blink phase, and a little more so that the wait ends after the
    // turn and not just before it.
    wait = std::min(wait, kBlinkSeconds - std::fmod(t, kBlinkSeconds) + 0.0005);
  }
  if (!notice_.empty()) wait = std::min(wait, noticeUntil_ - t);
  if (!hinted_ && !inKeyWait_) wait = std::min(wait, sceneFrom_ + kHurryHintAfter - t);
  return std::max(0.0, std::min(wait, NextChore()));
}

void RealtimeBackend::ShowLast() {
  // Goes past the due moments and the display frame: what was held back arrives at once, and the
  // newest picture alone is drawn.
  pictures_.ArriveAll();
  if (!pictures_.TakeNewest()) return;
  pictures_.StopBlinking();
  Draw(Clock());
}

// ---- pause ----

bool RealtimeBackend::Pause(const std::string& hint) {
  // False when already paused or stopped. Callers report a pause with OnPaused() only on true, so
  // one pause is reported once.
  if (pacer_.Paused() || stopped_) return false;
  pacer_.Pause();
  pausedAt_ = Clock();
  pauseHint_ = hint;
  Redraw();
  return true;
}

bool RealtimeBackend::Resume() {
  if (!pacer_.Paused()) return false;
  pacer_.Resume();
  sceneFrom_ += Clock() - pausedAt_;  // a pause is no part of the scene
  Redraw();
  return true;
}

// The clock, the sound and the keys stand still; the window still answers.
void RealtimeBackend::HoldWhilePaused() {
  // The newest picture goes up before the game stands still.
  if (pictures_.TakeNewest()) Draw(Clock());
  // Pictures, speech and the hurry hint rest in here; redraws, chores and notices go on. A notice
  // still expires, because it runs on Clock(), which the pause does not stop.
  while (pacer_.Paused() && !stopped_) {
    if (redraw_) Draw(Clock());
    const double note = notice_.empty() ? kInf : std::max(0.0, noticeUntil_ - Clock());
    AwaitInput(std::min(NextChore(), note));
    Chores();
    ExpireNotice();
  }
}

// ---- hurry, sound and banners ----

void RealtimeBackend::SetRate(double rate) {
  // Written this way round it refuses NaN as well as 0 and less; the waits divide by the rate.
  if (!(rate > 0)) return;
  rate_ = rate;
  // rate_ keeps the pace without the hurry, so that Hurry(false) can go back to it.
  pacer_.SetRate(hurrying_ ? rate * kHurry : rate);
}

void RealtimeBackend::Hurry(bool on) {
  // Ending a hurry works even after a stop, starting one does not. A repeated call changes
  // nothing, so a held key may call this again and again.
  if (on == hurrying_ || (on && stopped_)) return;
  hurrying_ = on;
  hinted_ = true;  // the player knows
  pacer_.SetRate(on ? rate_ * kHurry : rate_);
  OnHurry(on);
  if (on) Silence();
  // What is said now goes with the tunes, and is said again afterwards.
  if (saying_ && !speechHeld_) SayNow();
}

SoundLevel Adjusted(SoundLevel level, SoundKey key) {
  switch (key) {
    case SoundKey::Mute:
      level.mute = !level.mute;
      break;
    case SoundKey::Quieter:
    case SoundKey::Louder:
      // Turning the volume either way also ends the mute. At the ends it stays put: Louder at 100
      // gives 100.
      level.mute = false;
      level.volume =
          std::clamp(level.volume + (key == SoundKey::Louder ? 1 : -1) * kVolumeStep, 0, 100);
      break;
  }
  return level;
}

void RealtimeBackend::AdjustSound(SoundKey key) {
  const SoundLevel before = level_;
  level_ = Adjusted(level_, key);
  const std::string volume = std::to_string(level_.volume);
  // The notice comes even if the level did not move, as with Louder at 100, so the player sees
  // that the key was taken; OnSoundLevel() is called for real changes only.
  Notice(level_.mute   ? Message(Say::SoundOff)
         : before.mute ? Message(Say::SoundOn, volume)
                       : Message(Say::Volume, volume));
  if (level_ != before) OnSoundLevel(level_);
  // Speech is started again or stopped only when the mute turned; a text still held back will ask
  // Quiet() when its moment comes.
  if (level_.mute != before.mute && saying_ && !speechHeld_) SayNow();
}

bool RealtimeBackend::SoundControl(Control c) {
  switch (c) {
    case Control::Mute:
      AdjustSound(SoundKey::Mute);
      return true;
    case Control::Quieter:
      AdjustSound(SoundKey::Quieter);
      return true;
    case Control::Louder:
      AdjustSound(SoundKey::Louder);
      return true;
    default:
      break;
  }
  return false;
}

// True means the key was used here and is no key for the game. The order sets what works where:
// fullscreen, screenshot, quitting and sound come first and so work in the menu and in a pause,
// then the menu takes the rest, then a pause, then the running game.
bool RealtimeBackend::ControlKeyDown(Control c, bool repeat, bool endsPause, const Key* key) {
  switch (c) {
    case Control::Fullscreen:
      if (!repeat) ToggleFullscreen();
      return true;
    case Control::Screenshot:
      if (!repeat) Screenshot();
      return true;
    case Control::Quit:
      QuitByKey();
      return true;
    default:
      break;
  }
  if (SoundControl(c)) return true;
  if (menu_.IsOpen()) {
    // The menu's own key closes it from any page, without going through Press(). With the menu
    // open, keys are swallowed even if they do nothing.
    if (c == Control::Menu) {
      if (!repeat) CloseMenu();
    } else if (key) {
      Do(menu_.Press(*key, Facts()));
    }
    return true;
  }
  if (Paused()) {
    // Any key goes on, and is no key for the game.
    if (!endsPause && c == Control::None) return false;
    // Repeats are swallowed without resuming, or holding the Pause key down would end the pause it
    // had just begun.
    if (!repeat && Resume()) OnPaused(false, "key");
    return true;
  }
  switch (c) {
    case Control::Pause:
      if (!repeat && Pause(Message(Say::PausedKey))) OnPaused(true, "key");
      return true;
    case Control::ReadAloud:
      if (!repeat) ToggleReadAloud();
      return true;
    case Control::Hurry:
      Hurry(true);
      return true;
    case Control::Menu:
      if (!repeat) OpenMenu();
      return true;
    default:
      return false;
  }
}

// ---- clicks and the F1 menu ----

void RealtimeBackend::Accepts(const HitMap& map) {
  // The new areas must be in place first: both the outline under the pointer and the waiting click
  // are judged by them.
  hits_ = map;
  Rehover();
  PendingClick();
}

// A click while the game was busy (drawing, a pause before its key wait)
// that pressed nothing: it counts for the next picture that takes anything,
// as a key typed ahead would.
void RealtimeBackend::PendingClick() {
  if (!pending_ || hits_.Empty()) return;
  const auto [row, col] = *pending_;
  // Forgotten before it is tried, so a click that misses here too is reported as a miss and not
  // kept for yet another picture.
  pending_.reset();
  const std::optional<Key> k = ClickedKey(hits_, row, col);
  OnClicked(row, col, k ? &*k : nullptr);
  if (k) Typed(*k);
}

void RealtimeBackend::Rehover() {
  std::optional<HitArea> over;
  if (pointerX_ >= 0 && !Paused()) {
    // Cells are 8 pixels wide and high and counted from 1: x = 17 lies in column 17 / 8 + 1 = 3. A
    // negative pointerX_ means the pointer is not over the picture.
    if (const HitArea* a = AreaAt(hits_, pointerY_ / 8 + 1, pointerX_ / 8 + 1)) over = *a;
  }
  if (over != hovered_) {
    hovered_ = over;
    Redraw();
  }
  if (CornerLit() != cornerLit_) {
    cornerLit_ = CornerLit();
    Redraw();
  }
  const bool hand = hovered_.has_value() || (menu_.IsOpen() && pointerX_ >= 0) || cornerLit_;
  // The platform is told about the pointer's shape only when it changes.
  if (hand != hand_) {
    hand_ = hand;
    SetHandPointer(hand);
  }
}

void RealtimeBackend::PointAt(int x, int y) {
  pointerX_ = x;
  pointerY_ = y;
  cornerOver_ = false;
  if (menu_.IsOpen() && x >= 0) {
    const Screen& s = pictures_.Shown();
    // Lays out the same banner that Banners() draws, so the line found is the line the player
    // sees.
    menu_.PointAtLine(BannerLineAt(menu_.Shown(Facts()), s.ImageWidth(), s.ImageHeight(), y),
                      Facts());
    Redraw();
  }
  Rehover();
}

void RealtimeBackend::ClickAt(int x, int y) {
  if (stopped_) return;
  if (menu_.IsOpen()) {
    const Screen& s = pictures_.Shown();
    Do(menu_.ClickLine(BannerLineAt(menu_.Shown(Facts()), s.ImageWidth(), s.ImageHeight(), y),
                       Facts()));
    return;
  }
  // The pause is asked first, so a click outside the picture ends it too.
  if (ClickEndsPause() || x < 0 || y < 0) return;
  ClickCell(y / 8 + 1, x / 8 + 1);
}

void RealtimeBackend::ClickBeside() {
  if (stopped_ || menu_.IsOpen() || ClickEndsPause()) return;
  // Cells count from 1, so 0, 0 is none of them; the click still goes the usual way, to be kept or
  // reported.
  ClickCell(0, 0);
}

// A click in a player's pause ends it, and is no click for the game.
bool RealtimeBackend::ClickEndsPause() {
  if (!Paused()) return false;
  if (Resume()) OnPaused(false, "click");
  return true;
}

void RealtimeBackend::ClickCell(int row, int col) {
  const std::optional<Key> k = ClickedKey(hits_, row, col);
  // A miss is kept only while no key is awaited, and a later one replaces it. During a key wait
  // the player sees the picture that takes keys, so a miss is reported at once.
  if (!k && !inKeyWait_) {
    pending_ = {row, col};
    return;
  }
  OnClicked(row, col, k ? &*k : nullptr);
  if (k) Typed(*k);
}

void RealtimeBackend::PointAtCorner() {
  pointerX_ = pointerY_ = -1;
  cornerOver_ = true;
  Rehover();
}

void RealtimeBackend::ClickCorner() {
  if (stopped_) return;
  // Not shown under the menu: a click beside the picture.
  if (menu_.IsOpen()) return ClickAt(-1, -1);
  // Help asked for in a pause: the menu in the pause's place.
  ClickEndsPause();
  // OpenMenu() needs a pause of its own and gives up if one is running, which is why the player's
  // pause was ended just before.
  OpenMenu();
}

MenuFacts RealtimeBackend::Facts() const {
  // Filled by position: the order must match the fields of MenuFacts, where several neighbours are
  // bool and a swap would compile.
  return {level_.mute, level_.volume, HasFullscreen(), HasKeptGames(), CanStartNewGame()};
}

void RealtimeBackend::OpenMenu() {
  // The menu opens only with a pause it began itself, so CloseMenu() may end that pause.
  if (menu_.IsOpen() || !Pause()) return;
  menu_.Open();
  OnPaused(true, "menu");
  Rehover();
}

void RealtimeBackend::CloseMenu() {
  if (!menu_.IsOpen()) return;
  menu_.Close();
  if (Resume()) OnPaused(false, "menu");
  // After the resume, since the outline under the pointer is not looked for while paused.
  Rehover();
}

void RealtimeBackend::Do(MenuAction action) {
  switch (action) {
    case MenuAction::None:
      break;
    case MenuAction::Close:
      CloseMenu();
      break;
    case MenuAction::ToggleSound:
      AdjustSound(SoundKey::Mute);
      break;
    case MenuAction::Quieter:
      AdjustSound(SoundKey::Quieter);
      break;
    case MenuAction::Louder:
      AdjustSound(SoundKey::Louder);
      break;
    case MenuAction::ToggleReadAloud:
      ToggleReadAloud();
      break;
    case MenuAction::Fullscreen:
      ToggleFullscreen();
      break;
    case MenuAction::KeptGames:
      // The menu and its pause end before the platform's part begins; the same holds for a new
      // game and for quitting.
      CloseMenu();
      ShowKeptGames();
      break;
    case MenuAction::NewGame:
      CloseMenu();
      StartNewGame();
      break;
    case MenuAction::Quit:
      CloseMenu();
      QuitByKey();
      break;
  }
  // Also for None: the choice may have turned the page or moved the selection.
  Redraw();
}

void RealtimeBackend::HintHurry() {
  if (hinted_ || inKeyWait_ || hurrying_ || Paused()) return;
  if (Clock() - sceneFrom_ < kHurryHintAfter) return;
  // Once a scene; SceneOver() allows it again.
  hinted_ = true;
  Notice(HurryHint(), kHurryHintSeconds);
}

// A key is wanted: the scene ends.
void RealtimeBackend::SceneOver() {
  sceneFrom_ = Clock();
  hinted_ = false;
}

void RealtimeBackend::ControlKeyUp(std::string_view key) {
  for (const ControlKey& c : ControlKeys()) {
    // Goes by the key's name without its modifiers, so letting go of Tab ends the hurry even if
    // Ctrl was pressed meanwhile.
    if (c.control == Control::Hurry && c.key == key) Hurry(false);
  }
}

void RealtimeBackend::Notice(const std::string& text, double seconds) {
  notice_ = text;
  noticeUntil_ = Clock() + seconds;
  Redraw();
}

void RealtimeBackend::ExpireNotice() {
  if (notice_.empty() || Clock() < noticeUntil_) return;
  notice_.clear();
  Redraw();
}

std::vector<Banner> RealtimeBackend::Banners() const {
  std::vector<Banner> out;
  if (hovered_ && !Paused()) {
    Banner outline;
    outline.row = hovered_->row;
    outline.col = hovered_->col;
    outline.width = hovered_->width;
    out.push_back(outline);
  }
  // The menu pauses the game too but explains itself, so the pause banner stays away then.
  if (Paused() && !menu_.IsOpen()) {
    Banner pause{{Message(Say::Paused)}, true};
    if (!pauseHint_.empty()) pause.lines.push_back(pauseHint_);
    out.push_back(std::move(pause));
  }
  if (!notice_.empty()) out.push_back({{notice_}, false});
  // The menu over all else.
  if (menu_.IsOpen()) out.push_back(menu_.Shown(Facts()));
  return out;
}

// ---- keys ----

void RealtimeBackend::Typed(const Key& key) {
  // When the buffer is full the new key is dropped, without OnTyped(), and the older ones stay.
  if (keys_.size() >= kKeyBuffer) return;
  keys_.push_back(key);
  OnTyped(key);
}

KeyResult RealtimeBackend::WaitKey() {
  // Collects the keys typed so far, before the next step decides whether one was typed ahead.
  Service();
  // A key typed ahead costs the game no time; one waited for does.
  const bool typedAhead = !keys_.empty();
  if (!typedAhead) OnWaiting();
  inKeyWait_ = true;
  for (;;) {
    Service();
    // Asked before the keys, so a stop wins over keys still in the buffer.
    if (stopped_) {
      inKeyWait_ = false;
      return {KeyStatus::Quit};
    }
    if (!keys_.empty()) break;
    const double idle = IdleAtKeyWait();
    // Rests until input comes, Service() is needed or the platform's own idle time is up,
    // whichever is first.
    AwaitInput(std::min(NextService(), idle));
  }
  inKeyWait_ = false;
  SceneOver();
  const Key k = keys_.front();
  keys_.pop_front();
  if (!typedAhead) pacer_.KeyTaken();
  OnKey(k);
  return {KeyStatus::Key, k};
}

KeyResult RealtimeBackend::PollKey() {
  // Before Service(), so that the hurry hint does not appear just as the game asks for a key.
  SceneOver();
  Service();
  if (stopped_) return {KeyStatus::Quit};
  if (keys_.empty()) return {KeyStatus::None};
  const Key k = keys_.front();
  keys_.pop_front();
  OnKey(k);
  return {KeyStatus::Key, k};
}

void RealtimeBackend::DropPendingKeys() {
  Service();  // collect what was typed up to now
  keys_.clear();
}

// ---- time ----

void RealtimeBackend::WaitUntil(double real) {
  // CatchUp() returns the same number unless the moment is too long past, so the exact comparison
  // is meant. When late, one round of service replaces the wait.
  if (pacer_.CatchUp(real) != real) {
    Service();
    return;
  }
  for (;;) {
    Service();
    if (stopped_) return;
    // Real seconds into clock seconds: at rate 2, one real second left is at most half a second of
    // nap. Worked out anew each round, as a hurry or a pause may have come between.
    const double left = (real - Real()) / pacer_.Rate();
    if (CloseEnough(left)) break;
    Nap(std::min(left, NextService()));
  }
  Waited();
}

void RealtimeBackend::Sleep(double seconds) {
  // After a stop the game runs on to its next key without waiting, its
  // clock still moving.
  const bool early = WakesForSound();
  double until = pacer_.Sleep(seconds, early);
  if (stopped_) return;
  // The pacer already wakes kLead (0.040) early; this takes off what the device needs beyond that.
  // With a SoundLead() of 0.100 the wait ends another 0.060 sooner.
  if (early) until -= SoundLead() - Pacer::kLead;
  WaitUntil(until);
}

void RealtimeBackend::PlayOnClock(double length) {
  // The game's time moves on by the tune's length even after a stop; only the waiting is left out.
  const double until = pacer_.TunePlayed(length);
  if (!stopped_) WaitUntil(until);
}

}  // namespace kel
