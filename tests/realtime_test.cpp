// The window's and the page's shared core on a clock the test turns: a
// fake platform whose naps move the clock and whose events come at given
// moments.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <tuple>
#include <vector>

#include "frame/frame.h"
#include "frame/key_names.h"
#include "frame/services.h"
#include "frame/text.h"
#include "platform/realtime/realtime_backend.h"
#include "test_support.h"

namespace kel {
namespace {

// A text screen whose first cell tells the pictures apart.
Screen Picture(int n, bool blinking = false) {
  Screen s;
  s.At(1, 1).ch = static_cast<std::uint8_t>(n);
  if (blinking) s.At(1, 2).fg = 16 + 15;
  return s;
}

struct Drawn {
  double at;  // clock seconds
  int picture;
  bool blinkOff;
  std::vector<Banner> banners;
};

// The clock comes first: the core reads it as it is built.
struct FakeClock {
  double seconds_ = 500;
};

class FakePlatform : private FakeClock, public RealtimeBackend {
 public:
  FakePlatform() : RealtimeBackend([this] { return seconds_; }) {}

  using RealtimeBackend::Banners;
  using RealtimeBackend::ClickAt;
  using RealtimeBackend::ClickBeside;
  using RealtimeBackend::ClickCorner;
  using RealtimeBackend::ControlKeyDown;
  using RealtimeBackend::CornerLit;
  using RealtimeBackend::CornerShown;
  using RealtimeBackend::Hurry;
  using RealtimeBackend::Level;
  using RealtimeBackend::MenuOpen;
  using RealtimeBackend::Pause;
  using RealtimeBackend::Paused;
  using RealtimeBackend::PointAt;
  using RealtimeBackend::PointAtCorner;
  using RealtimeBackend::Quiet;
  using RealtimeBackend::Resume;
  using RealtimeBackend::SetSoundLevel;
  using RealtimeBackend::SoundControl;

  // At clock second `at`, the platform's event loop runs `what`.
  void At(double at, std::function<void()> what) { events_.emplace(at, std::move(what)); }
  void KeyAt(double at, std::uint8_t code) {
    At(at, [this, code] { Typed(Key{code, 0}); });
  }
  // The game works this long without waiting (a slow drawing).
  void Busy(double seconds) { seconds_ += seconds; }
  // A tune the sound device takes at once and plays behind what is queued.
  void Queue(double length) { pacer_.TuneQueued(length, pacer_.Due() + length); }

  double clock() const { return seconds_; }
  const std::vector<Drawn>& drawn() const { return drawn_; }
  int silenced = 0;
  std::vector<SoundLevel> levels;  // as the platform was told them
  // What the voice is told: "+text" to say, "&text" to say after it, "-" to stop.
  std::vector<std::string> voice;

  void Play(std::span<const ToneSegment> segments) override {
    std::int64_t total = 0;
    for (const ToneSegment& s : segments) total += s.samples;
    PlayOnClock(double(total) / kSampleRate);
  }
  void Finish(int) override { Stop(); }

 private:
  void PumpEvents() override {
    while (!events_.empty() && events_.begin()->first <= seconds_ + 1e-12) {
      auto what = std::move(events_.begin()->second);
      events_.erase(events_.begin());
      what();
    }
  }
  // A real nap of 0 still lets a little time pass; an event ends it.
  void Nap(double seconds) override {
    const double next = events_.empty() ? kInf : events_.begin()->first;
    seconds_ = std::min(seconds_ + std::max(seconds, 1e-4), std::max(next, seconds_));
  }
  void AwaitInput(double seconds) override {
    if (events_.empty() && seconds == kInf) {
      Stop();  // nothing more will come: the window closes
      return;
    }
    const double next = events_.empty() ? kInf : events_.begin()->first;
    seconds_ = std::min(seconds_ + std::max(seconds, 1e-4), std::max(next, seconds_));
    PumpEvents();
  }
  void Silence() override { ++silenced; }
  void StartSpeech(Voice, std::string_view utf8) override {
    voice.push_back("+" + std::string(utf8));
  }
  void FollowSpeech(Voice, std::string_view utf8) override {
    voice.push_back("&" + std::string(utf8));
  }
  void StopSpeech() override { voice.push_back("-"); }
  void OnSoundLevel(const SoundLevel& level) override { levels.push_back(level); }
  bool CanStartNewGame() const override { return true; }
  void StartNewGame() override { ++newGames; }
  bool HasKeptGames() const override { return keptGames; }
  bool HasFullscreen() const override { return fullscreen; }
  void ShowKeptGames() override { ++keptGameLists; }
  void QuitByKey() override {
    ++quits;
    Stop();
  }
  void SetHandPointer(bool on) override { hand = on; }

 public:
  int newGames = 0;
  int quits = 0;
  bool keptGames = false;
  bool fullscreen = false;
  int keptGameLists = 0;
  bool hand = false;

 private:
  void Show(const Screen& screen, bool blinkOff) override {
    drawn_.push_back({seconds_, screen.At(1, 1).ch, blinkOff, Banners()});
  }

  std::multimap<double, std::function<void()>> events_;
  std::vector<Drawn> drawn_;
};

// Clock seconds from the fake's start (it starts at 500).
constexpr double kStart = 500;

TEST(Realtime, PicturesAfterTunesWaitForTheirMomentAndABurstKeepsTheNewest) {
  FakePlatform p;
  p.Present(Picture(1), PresentReason::Draw);
  // Twenty short tunes queued at once, a picture after each: the pictures
  // are due as their tunes end, and only the newest 16 are kept.
  for (int n = 2; n <= 21; ++n) {
    p.Queue(0.1);
    p.Present(Picture(n), PresentReason::Music);
  }
  p.Sleep(0);  // until the last tune has been heard
  ASSERT_EQ(p.drawn().size(), 17u);
  EXPECT_EQ(p.drawn()[0].picture, 1);
  EXPECT_NEAR(p.drawn()[0].at, kStart, 1e-9);
  for (int i = 1; i <= 16; ++i) {
    const Drawn& d = p.drawn()[std::size_t(i)];
    EXPECT_EQ(d.picture, i + 5);
    // Drawn at its moment, or a nap of the fake clock later.
    EXPECT_GE(d.at - kStart, 0.1 * (i + 4) - 1e-9) << i;
    EXPECT_LE(d.at - kStart, 0.1 * (i + 4) + 2e-4) << i;
  }
  EXPECT_NEAR(p.Now(), 2.0, 1e-9);
}

TEST(Realtime, PicturesFasterThanTheDisplayShowTheNewestOncePerFrame) {
  FakePlatform p;
  for (int n = 1; n <= 40; ++n) {
    p.Present(Picture(n), PresentReason::Draw);
    p.Sleep(0.001);
  }
  p.Sleep(0.05);
  // 40 pictures over 40 ms at 60 frames a second: one per display frame,
  // the newest at each, the last one in the end.
  ASSERT_GE(p.drawn().size(), 3u);
  EXPECT_LE(p.drawn().size(), 5u);
  for (std::size_t i = 1; i < p.drawn().size(); ++i) {
    EXPECT_GE(p.drawn()[i].at - p.drawn()[i - 1].at, kFrameSeconds - 0.001 - 1e-9);
    EXPECT_GT(p.drawn()[i].picture, p.drawn()[i - 1].picture);
  }
  EXPECT_EQ(p.drawn().back().picture, 40);
  // The same picture again is not drawn again.
  const std::size_t before = p.drawn().size();
  p.Present(Picture(40), PresentReason::WaitKey);
  p.Sleep(0.1);
  EXPECT_EQ(p.drawn().size(), before);
}

TEST(Realtime, BlinkingTextTurnsAtItsPaceWhileTheGameWaits) {
  FakePlatform p;
  p.KeyAt(kStart + 1.2, 'x');
  p.Present(Picture(1, true), PresentReason::WaitKey);
  ASSERT_EQ(p.WaitKey().key.code, 'x');
  // On at the start, then off and on every 0.267 s: 0.267, 0.534, 0.801, 1.068.
  ASSERT_EQ(p.drawn().size(), 5u);
  for (std::size_t i = 0; i < p.drawn().size(); ++i) {
    EXPECT_EQ(p.drawn()[i].blinkOff, i % 2 == 1) << i;
    EXPECT_NEAR(p.drawn()[i].at - kStart, kBlinkSeconds * double(i), 0.002) << i;
  }
}

TEST(Realtime, TheKeyBufferHoldsFifteenAndOnlyAKeyWaitedForCostsTime) {
  FakePlatform p;
  for (int n = 0; n < 20; ++n) p.KeyAt(kStart + 0.5, static_cast<std::uint8_t>('a' + n));
  p.KeyAt(kStart + 4.0, 'Z');
  p.Sleep(1.0);
  p.Busy(0.05);
  std::string got;
  for (int n = 0; n < 15; ++n) got += char(p.WaitKey().key.code);
  EXPECT_EQ(got, "abcdefghijklmno");
  // Keys typed ahead: the game's time stood still.
  EXPECT_NEAR(p.Now(), 1.0, 1e-9);
  // The next was waited for: three seconds of the player's are the game's.
  const KeyResult r = p.WaitKey();
  EXPECT_EQ(r.key.code, 'Z');
  EXPECT_NEAR(p.Now(), 4.0, 1e-3);
  EXPECT_EQ(p.PollKey().status, KeyStatus::None);
  EXPECT_EQ(p.WaitKey().status, KeyStatus::Quit);  // nothing more: the window closes
}

TEST(Realtime, DroppedKeysAreGoneAndPollingTakesThemInOrder) {
  FakePlatform p;
  p.KeyAt(kStart + 0.1, 'a');
  p.KeyAt(kStart + 0.2, 'b');
  p.KeyAt(kStart + 0.6, 'c');
  p.Sleep(0.3);
  p.DropPendingKeys();
  p.Sleep(0.4);
  EXPECT_EQ(p.PollKey().key.code, 'c');
  EXPECT_EQ(p.PollKey().status, KeyStatus::None);
}

TEST(Realtime, APauseStopsTheClockAndShowsTheNewestPictureFirst) {
  FakePlatform p;
  p.Present(Picture(1), PresentReason::Draw);
  p.Sleep(0.4);
  p.Present(Picture(2), PresentReason::Draw);
  p.Present(Picture(3), PresentReason::Draw);  // waits for the next display frame
  EXPECT_TRUE(p.Pause("eine Taste: weiter"));
  EXPECT_FALSE(p.Pause());  // twice is once
  p.At(p.clock() + 30, [&] { EXPECT_TRUE(p.Resume()); });
  p.Sleep(0.6);
  // Half a minute paused: the game's time did not move meanwhile.
  EXPECT_NEAR(p.clock() - kStart, 31.0, 1e-3);
  EXPECT_NEAR(p.Now(), 1.0, 1e-9);
  // The newest picture with the banner over it, then without once it goes on.
  ASSERT_EQ(p.drawn().size(), 4u);
  EXPECT_EQ(p.drawn()[2].picture, 3);
  EXPECT_NEAR(p.drawn()[2].at - kStart, 0.4, 1e-3);
  const std::vector<Banner> pause = {{{"PAUSE", "eine Taste: weiter"}, true}};
  EXPECT_EQ(p.drawn()[2].banners, pause);
  EXPECT_EQ(p.drawn()[3].picture, 3);
  EXPECT_NEAR(p.drawn()[3].at - kStart, 30.4, 0.02);
  EXPECT_TRUE(p.drawn()[3].banners.empty());
  EXPECT_FALSE(p.Resume());  // not paused: nothing
}

TEST(Realtime, AFasterRateShortensTheWaitsButNotTheGamesTime) {
  FakePlatform p;
  p.SetRate(8);
  p.Sleep(0.8);
  EXPECT_NEAR(p.clock() - kStart, 0.1, 1e-3);
  p.SetRate(1);
  p.Sleep(0.5);
  EXPECT_NEAR(p.clock() - kStart, 0.6, 1e-3);
  EXPECT_NEAR(p.Now(), 1.3, 1e-9);
  // A tune without a device takes its length on the clock.
  const ToneSegment tune[] = {{440, kSampleRate / 2}};
  p.Play(tune);
  EXPECT_NEAR(p.clock() - kStart, 1.1, 1e-3);
  EXPECT_NEAR(p.Now(), 1.8, 1e-9);
}

TEST(Realtime, AContinuedGameGoesOnFromItsTime) {
  FakePlatform p;
  p.Sleep(0.2);
  p.ContinueAt(360.0);
  EXPECT_NEAR(p.Now(), 360.0, 1e-9);
  p.Sleep(0.5);  // waits half a second, no catching up
  EXPECT_NEAR(p.clock() - kStart, 0.7, 1e-3);
  EXPECT_NEAR(p.Now(), 360.5, 1e-9);
}

TEST(Realtime, TheHurryKeyRunsPausesAndTunesEightTimesAsFastAndTheGamesTimeTheSame) {
  FakePlatform p;
  p.At(kStart + 0.5, [&] { p.Hurry(true); });
  p.Sleep(1.0);  // half of it at its pace, the rest at eight times
  EXPECT_NEAR(p.clock() - kStart, 0.5 + 0.5 / 8, 1e-3);
  EXPECT_TRUE(p.Quiet());
  EXPECT_EQ(p.silenced, 1);  // the sound queued went
  const ToneSegment tune[] = {{440, kSampleRate * 4 / 5}};
  p.Play(tune);
  EXPECT_NEAR(p.clock() - kStart, 0.5625 + 0.1, 1e-3);
  p.Hurry(false);
  EXPECT_FALSE(p.Quiet());
  p.Sleep(0.5);
  EXPECT_NEAR(p.clock() - kStart, 1.1625, 1e-3);
  EXPECT_NEAR(p.Now(), 1.0 + 0.8 + 0.5, 1e-9);
}

TEST(Realtime, ATextHurriedOrMutedOverIsSaidWhenTheSoundComesBack) {
  FakePlatform p;
  using Said = std::vector<std::string>;
  p.Speak(Voice::Hero, "eins");
  EXPECT_EQ(p.voice, (Said{"+eins"}));
  p.Hurry(true);
  p.Hurry(false);
  EXPECT_EQ(p.voice, (Said{"+eins", "-", "+eins"})) << "cut by the hurry, said again after";
  p.voice.clear();
  p.SoundControl(Control::Mute);
  p.Speak(Voice::Hero, "zwei");
  p.SoundControl(Control::Louder);  // the sound comes back
  EXPECT_EQ(p.voice, (Said{"-", "-", "+zwei"})) << "the newest text, once the sound is back";
  p.voice.clear();
  p.Hush();  // a key
  p.Hurry(true);
  p.Hurry(false);
  p.SoundControl(Control::Mute);
  p.SoundControl(Control::Mute);
  EXPECT_EQ(p.voice, (Said{"-"})) << "nothing to say after a key";
}

// Boxes the game moves on from by itself are each heard to their end: a
// text without a key since the last one follows it, with its picture.
TEST(Realtime, TextsWithoutAKeyBetweenFollowEachOtherAndAKeyCutsThem) {
  FakePlatform p;
  using Said = std::vector<std::string>;
  p.Speak(Voice::Hero, "eins");
  p.SpeakNext(Voice::Classmate, "zwei");
  EXPECT_EQ(p.voice, (Said{"+eins", "&zwei"}));
  // Its picture comes after a tune: it waits for the tune's end.
  p.Queue(0.5);
  p.SpeakNext(Voice::Classmate, "drei");
  EXPECT_EQ(p.voice, (Said{"+eins", "&zwei"})) << "not before its picture";
  p.Sleep(0);  // until the tune has been heard
  EXPECT_EQ(p.voice, (Said{"+eins", "&zwei", "&drei"}));
  EXPECT_GE(p.clock() - kStart, 0.5 - 1e-9);
  // Hurried over, the newest is said again afterwards; a key cuts them all,
  // and the next text starts afresh.
  p.voice.clear();
  p.Hurry(true);
  p.Hurry(false);
  EXPECT_EQ(p.voice, (Said{"-", "+drei"}));
  p.voice.clear();
  p.Hush();
  p.SpeakNext(Voice::Hero, "vier");
  EXPECT_EQ(p.voice, (Said{"-", "+vier"}));
}

// The game on the fake window, recorded while the hurry key is held for a
// stretch (over a tune, a pause, a key wait and polls), replays headless
// with the same events at the same moments of the game's time.
TEST(Realtime, ARecordingMadeWhileHurryingReplaysExactly) {
  auto scene = [] {
    PlayMusic("t200l8cdefgab>c");
    Pause(10000);
    WaitKey();
    for (int pass = 0; PollKey().empty(); ++pass) {
      Pause(300);
      if (pass % 10 == 0) {
        Randomize(Seconds());
        PrintNumber(Random());
      }
    }
    PlayMusic("l16edc");
    ReadLine();
    PrintNumber(Seconds());
    return Room::End;
  };
  FakePlatform p;
  p.At(kStart + 0.3, [&] { p.Hurry(true); });
  p.KeyAt(kStart + 1.0, 'a');
  p.KeyAt(kStart + 1.4, 'b');
  p.At(kStart + 1.6, [&] { p.Hurry(false); });
  for (std::uint8_t c : {'x', 'y', '\r'}) p.KeyAt(kStart + 2.5, c);
  std::ostringstream trace, recording;
  FrameOptions options;
  options.record = &recording;
  options.recordedStartOfDay = 12 * 3600;
  BeginFrame(p, options);
  SetScreenMode(VgaGraphics);  // as the replay starts
  SetTrace(&trace);
  scene();
  EndFrame();
  // Hurried: less time on the clock than the game's.
  EXPECT_LT(p.clock() - kStart, p.Now() - 2);
  std::vector<std::string> played;
  std::istringstream lines(trace.str());
  for (std::string line; std::getline(lines, line);) played.push_back(line);

  const test::Run replayed = test::RunRoutine(scene, recording.str());
  EXPECT_EQ(replayed.timedTrace, played) << recording.str();
  EXPECT_GT(replayed.Events("text").size(), 2u);
}

TEST(Realtime, SoundKeysChangeTheLevelAndSayItOverThePictureForAWhile) {
  struct Case {
    SoundLevel before;
    Control key;
    SoundLevel after;
    const char* says;
  } cases[] = {
      {{70, false}, Control::Louder, {80, false}, "Lautstärke 80 %"},
      {{100, false}, Control::Louder, {100, false}, "Lautstärke 100 %"},
      {{10, false}, Control::Quieter, {0, false}, "Lautstärke 0 %"},
      {{0, false}, Control::Quieter, {0, false}, "Lautstärke 0 %"},
      {{70, false}, Control::Mute, {70, true}, "Ton aus"},
      {{70, true}, Control::Mute, {70, false}, "Ton an, Lautstärke 70 %"},
      {{70, true}, Control::Quieter, {60, false}, "Ton an, Lautstärke 60 %"},
  };
  for (const Case& c : cases) {
    FakePlatform p;
    p.SetSoundLevel(c.before);
    EXPECT_TRUE(p.SoundControl(c.key));
    EXPECT_EQ(p.Level(), c.after) << c.says;
    // The platform hears of a change only.
    EXPECT_EQ(p.levels.size(), c.after == c.before ? 0u : 1u) << c.says;
    const std::vector<Banner> note = {{{c.says}, false}};
    EXPECT_EQ(p.Banners(), note);
  }
  // Drawn over the picture, and drawn away once its time is up.
  FakePlatform p;
  p.Present(Picture(1), PresentReason::WaitKey);
  p.Sleep(0.1);
  p.SoundControl(Control::Mute);
  p.Sleep(RealtimeBackend::kNoticeSeconds + 0.5);
  ASSERT_EQ(p.drawn().size(), 3u);
  EXPECT_EQ(p.drawn()[1].banners.size(), 1u);
  EXPECT_TRUE(p.drawn()[2].banners.empty());
  EXPECT_NEAR(p.drawn()[2].at - p.drawn()[1].at, RealtimeBackend::kNoticeSeconds, 0.02);
  EXPECT_FALSE(p.SoundControl(Control::Hurry));
}

// A menu word on the picture: the pointer over it outlines it, a click
// presses its hot key; beside it a click presses nothing, where any key goes
// on Space.
TEST(Realtime, AClickPressesWhatThePictureShowsThere) {
  FakePlatform p;
  HitMap map;
  map.areas.push_back({23, 1, 4, Key{'O', 0}, "OBEN"});
  p.Accepts(map);
  p.Present(Picture(1), PresentReason::WaitKey);
  p.PointAt(2 * 8 + 3, 22 * 8 + 4);  // column 3 of row 23
  const std::vector<Banner> banners = p.Banners();
  ASSERT_EQ(banners.size(), 1u);
  EXPECT_TRUE(banners[0].IsOutline());
  EXPECT_EQ(std::tuple(banners[0].row, banners[0].col, banners[0].width), std::tuple(23, 1, 4));
  p.ClickAt(2 * 8 + 3, 22 * 8 + 4);
  p.ClickAt(100, 10);  // nothing there
  map.anyKey = true;
  p.Accepts(map);
  p.ClickAt(100, 10);
  EXPECT_EQ(p.WaitKey().key, (Key{'O', 0}));
  EXPECT_EQ(p.WaitKey().key, (Key{' ', 0}));
  p.PointAt(-1, -1);
  EXPECT_TRUE(p.Banners().empty());  // off the word: no outline
}

// A tap while the game is busy (the maker's label, the title's pause
// before its key wait), on the picture or beside it, is not lost: it counts
// for the next picture that takes anything, past those that take nothing.
TEST(Realtime, AClickWhileTheGameIsBusyCountsForTheNextPicture) {
  for (const bool beside : {false, true}) {
    SCOPED_TRACE(beside ? "beside the picture" : "on the picture");
    FakePlatform p;
    p.Present(Picture(1), PresentReason::Draw);
    p.At(kStart + 0.5, [&] {
      if (beside) {
        p.ClickBeside();
      } else {
        p.ClickAt(100, 100);
      }
    });
    p.Sleep(1);  // the label
    p.Accepts(HitMap{});
    p.Present(Picture(2), PresentReason::Draw);
    p.Sleep(1);  // the title's pause
    HitMap next;
    next.anyKey = true;
    p.Accepts(next);
    p.Present(Picture(1), PresentReason::WaitKey);
    EXPECT_EQ(p.WaitKey().key, (Key{' ', 0}));
  }
}

// Tab's note: once a scene has run 5 s without wanting a key, for 3 s;
// once per scene, and a pause does not count.
TEST(Realtime, AScenesHurryNoteComesOnceAfterFiveSeconds) {
  FakePlatform p;
  auto hinted = [&](double from, double to) {
    int n = 0;
    for (const Drawn& d : p.drawn()) {
      if (d.at - kStart < from || d.at - kStart >= to) continue;
      for (const Banner& b : d.banners)
        n += b.lines == std::vector<std::string>{"Tab halten: schneller"};
    }
    return n;
  };
  p.Present(Picture(1), PresentReason::Draw);
  p.Sleep(4.9);
  EXPECT_EQ(hinted(0, 5), 0);
  p.Sleep(4);
  EXPECT_GT(hinted(5, 5.1), 0);
  EXPECT_EQ(hinted(8.1, 9), 0);
  p.Sleep(10);  // the same scene: no second note
  EXPECT_EQ(hinted(9, 19), 0);
  // A key wanted ends the scene; the next one paused for a while.
  p.KeyAt(p.clock() + 1, 'a');
  p.WaitKey();
  const double start = p.clock() - kStart;
  p.Present(Picture(2), PresentReason::Draw);
  EXPECT_TRUE(p.Pause());
  p.At(p.clock() + 20, [&] { p.Resume(); });
  p.Sleep(4);
  EXPECT_EQ(hinted(start, start + 24), 0);
  p.Sleep(2);
  EXPECT_GT(hinted(start + 24, start + 26.1), 0);
}

// F1: the game pauses under the menu and gets none of its keys; the keys
// pick and choose, Esc closes; a new game is asked first.
TEST(Realtime, TheF1MenuByKeys) {
  FakePlatform p;
  p.Present(Picture(1), PresentReason::WaitKey);
  const Key f1 = FunctionKey(1), down = KeyOf(EditKey::Down);
  auto press = [&](Control c, const Key& k) { return p.ControlKeyDown(c, false, true, &k); };
  EXPECT_TRUE(press(Control::Menu, f1));
  EXPECT_TRUE(p.MenuOpen());
  EXPECT_TRUE(p.Paused());
  ASSERT_FALSE(p.Banners().empty());
  const Banner menu = p.Banners().back();
  EXPECT_EQ(menu.lines[0], "Hilfe und Einstellungen");
  EXPECT_EQ(menu.lines[1], "1 Weiterspielen");
  EXPECT_EQ(menu.selected, 1);
  // The sound's line: chosen by its digit.
  EXPECT_TRUE(press(Control::None, Key{'2', 0}));
  EXPECT_TRUE(p.Level().mute);
  EXPECT_TRUE(press(Control::None, down));
  EXPECT_EQ(p.Banners().back().selected, 3);
  // "Neues Spiel" asks first; "no" is picked at first, so Enter keeps the game.
  int newGame = 0;
  for (std::size_t i = 1; i < menu.lines.size(); ++i) {
    if (menu.lines[i].ends_with("Neues Spiel")) newGame = int(i);
  }
  ASSERT_GT(newGame, 0);
  EXPECT_TRUE(press(Control::None, Key{std::uint8_t('0' + newGame), 0}));
  EXPECT_EQ(p.Banners().back().lines[0], "Wirklich ganz von vorn anfangen?");
  EXPECT_TRUE(press(Control::None, kEnterKey));
  EXPECT_EQ(p.newGames, 0);
  EXPECT_TRUE(press(Control::None, Key{std::uint8_t('0' + newGame), 0}));
  EXPECT_TRUE(press(Control::None, Key{'1', 0}));
  EXPECT_EQ(p.newGames, 1);
  EXPECT_FALSE(p.MenuOpen());
  EXPECT_FALSE(p.Paused());
  // Esc closes; no key of the menu's reached the game.
  EXPECT_TRUE(press(Control::Menu, f1));
  EXPECT_TRUE(press(Control::None, kEscKey));
  EXPECT_FALSE(p.MenuOpen());
  p.KeyAt(p.clock() + 1, 'x');
  EXPECT_EQ(p.WaitKey().key, (Key{'x', 0}));
}

// Where games are kept the menu offers their list; its tenth line, the end,
// is chosen by 0 as on the keyboard's row of digits.
TEST(Realtime, TheF1MenuOffersTheKeptGames) {
  FakePlatform p;
  p.keptGames = p.fullscreen = true;
  p.Present(Picture(1), PresentReason::WaitKey);
  const Key f1 = FunctionKey(1);
  auto press = [&](Control c, const Key& k) { return p.ControlKeyDown(c, false, true, &k); };
  ASSERT_TRUE(press(Control::Menu, f1));
  const Banner menu = p.Banners().back();
  int kept = 0;
  for (std::size_t i = 1; i < menu.lines.size(); ++i) {
    if (menu.lines[i].ends_with("Spielstände")) kept = int(i);
  }
  ASSERT_GT(kept, 0);
  ASSERT_EQ(menu.lines.size(), 11u);
  EXPECT_EQ(menu.lines[10].substr(0, 2), "0 ");
  EXPECT_TRUE(press(Control::None, Key{std::uint8_t('0' + kept), 0}));
  EXPECT_EQ(p.keptGameLists, 1);
  EXPECT_FALSE(p.MenuOpen());
  ASSERT_TRUE(press(Control::Menu, f1));
  EXPECT_TRUE(press(Control::None, Key{'0', 0}));
  EXPECT_EQ(p.quits, 1);
}

// The help corner beside the picture: lit with a hand over it, a click
// opens the F1 menu (in a player's pause too), and it is gone while the
// menu is open; a click on Weiterspielen closes the menu, and no click
// reaches the game.
TEST(Realtime, TheHelpCornerOpensTheF1Menu) {
  FakePlatform p;
  p.Present(Picture(1), PresentReason::WaitKey);
  EXPECT_TRUE(p.CornerShown());
  EXPECT_FALSE(p.CornerLit());
  p.PointAtCorner();
  EXPECT_TRUE(p.CornerLit());
  EXPECT_TRUE(p.hand);
  p.ClickCorner();
  EXPECT_TRUE(p.MenuOpen());
  EXPECT_TRUE(p.Paused());
  EXPECT_FALSE(p.CornerShown());
  EXPECT_FALSE(p.hand);  // beside the picture, with the menu over it
  // Weiterspielen, the line after the title.
  const Screen& shown = Picture(1);
  const Banner menu = p.Banners().back();
  int y = 0;
  while (y < 200 && BannerLineAt(menu, shown.ImageWidth(), shown.ImageHeight(), y) != 1) ++y;
  ASSERT_LT(y, 200);
  p.ClickAt(shown.ImageWidth() / 2, y);
  EXPECT_FALSE(p.MenuOpen());
  EXPECT_FALSE(p.Paused());
  EXPECT_TRUE(p.CornerLit());  // the pointer is still there
  // In the player's pause: the menu in its place; closed, the game goes on.
  const Key f1 = FunctionKey(1);
  ASSERT_TRUE(p.ControlKeyDown(Control::Pause, false, true, &f1));
  ASSERT_TRUE(p.Paused());
  p.ClickCorner();
  EXPECT_TRUE(p.MenuOpen());
  EXPECT_TRUE(p.ControlKeyDown(Control::Menu, false, true, &f1));
  EXPECT_FALSE(p.MenuOpen());
  EXPECT_FALSE(p.Paused());
  // Onto the picture: the corner goes out.
  p.PointAt(100, 100);
  EXPECT_FALSE(p.CornerLit());
  EXPECT_FALSE(p.hand);
  p.KeyAt(p.clock() + 1, 'x');
  EXPECT_EQ(p.WaitKey().key, (Key{'x', 0}));
}

// The key help lists every control of the table, in German.
TEST(Realtime, TheKeyHelpNamesEveryControl) {
  const std::vector<std::string> lines = KeyHelpLines();
  for (const ControlKey& c : ControlKeys()) {
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), std::string(c.shown) + ": " + std::string(c.german)),
        lines.end())
        << c.shown;
  }
  for (const std::string& l : lines) EXPECT_LE(Cp437(l).size(), 38u) << l;
}

}  // namespace
}  // namespace kel
