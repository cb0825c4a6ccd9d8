// Reading aloud: what is said, by whom and when, and the voice in the WAV.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "frame/speech.h"
#include "frame/text.h"
#include "game/speech_texts.h"
#include "intro/intro_texts.h"
#include "platform/audio/spectrum.h"
#include "platform/audio/voice_mix.h"
#include "platform/headless/headless_backend.h"
#include "platform/speech/speech_player.h"
#include "platform/speech/speech_synth.h"
#include "rooms/editors_room_texts.h"
#include "temp_folder.h"
#include "test_support.h"

namespace kel {
namespace {

TEST(ReadAloud, SpokenForms) {
  UseSpeechTables(game_speech::kTables);
  struct Case {
    const char* written;
    const char* spoken;
  } cases[] = {
      {"Ich muß los, daß du es weißt.", "Ich muss los, dass du es weißt."},  // weißt stays
      {"Daß ein bißchen", "Dass ein bisschen"},  // at the start of a sentence
      {"Aus der neuen FLONKAR!", "Aus der neuen Flonkar!"},
      {"C:\\FLATZO WumbliDos", "C:\\Flatzo Wumbli-Doss"},
      {"Dann starte KELMORO2.EXE.", "Dann starte Kelmoro zwei Punkt E X E."},
      {"Sie sind ein alter *PIEP*!", "Sie sind ein alter Piep!"},
      {"ÄRGER im TV", "Ärger im TV"},  // two capitals may be letters
      {"  viel   Platz  ", "viel Platz"},
      {"Das Paßwort heißt: MIRZOLT", "Das Passwort heißt: Mirzolt: M, I, R, Z, O, L, T"},
      // Masked words no one understands, as a child would say them.
      {"Xxx xx xxxxxxxxxx, x?", "Bla bla blablabla, x?"},
      // English words and the PC's, as a German voice should say them.
      {"Ein Tip: Oh... wow......", "Ein Tipp: Oh... wau......"},
      {"Bit-Telefon, Bits und Bytes", "Bitt-Telefon, Bitts und Beits"},
      {"Ein Interview bei Wumbli Supergames", "Ein Interwju bei Wumbli Super-Gehms"},
      {"FLONKAR World mit WumbliWord", "Flonkar Wörld mit Wumbli-Wörd"},
      {"Wumbli Word V1.0", "Wumbli Wörd Version eins Punkt null"},
      {"2,097,152 KByte und 1,5 Liter", "2097152 Kilobyte und 1,5 Liter"},
      {"Befehl oder Dateiname: geheim!.doc", "Befehl oder Datei-Name: geheim Punkt doc"},
      {"(C) Alle Rechte vorbehalten.", "Alle Rechte vorbehalten."},
      {"Pst! Das bleibt unter uns. Psst, wirklich!", "Das bleibt unter uns. wirklich!"},
      // What the player is to type, said as words.
      {"sagen? 1=Wegrennen, 2=Sagen!", "sagen? Eins: Wegrennen. Zwei: Sagen!"},
      {"Soll ich da 'rein oder zurück (1/2)?", "Soll ich da 'rein oder zurück, 1 oder 2?"},
      {"AUF KEINEN FALL!!!", "Auf keinen Fall!!!"},
      {"TQ", "TQ"},  // two capitals stay letters
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8(SpokenForm(Cp437(c.written))), c.spoken) << c.written;
}

TEST(ReadAloud, BoxLinesJoined) {
  struct Case {
    const char* first;
    const char* second;
    const char* joined;
  } cases[] = {
      {"Ihr kommt alle in meine   ", "Forschungslabors,",
       "Ihr kommt alle in meine Forschungslabors,"},
      {"Ein Wort am Zeilen-", "ende", "Ein Wort am Zeilenende"},
      {"Eine Kra-", "Watte", "Eine Kra-Watte"},  // a capital after the hyphen keeps it
      {"Ur-Ur-", "Ur-Großvater", "Ur-Ur-Ur-Großvater"},
      {"           'FLONKAR'", "", "'FLONKAR'"},
      {"", "nur die zweite", "nur die zweite"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JoinedLines(c.first, c.second), c.joined) << c.first << " / " << c.second;
  }
}

// "voice \"text\"" of each speak event.
std::vector<std::string> Said(const test::Run& run) { return run.Events("speak"); }

std::string Expected(const SpeechStep& box, std::string_view voice) {
  const std::string_view line2 = box.rows == Rows::Both ? box.line2 : std::string_view();
  return std::string(voice) + " \"" + Utf8(SpokenForm(JoinedLines(box.line1, line2))) + "\"";
}

std::string_view IntroVoice(const SpeechStep& box) {
  return box.who.colour == 3 ? "hero" : "villain";
}

// Every box of the talks, in order and each once, with its speaker.
void ExpectTalksSaid(const std::vector<std::string>& said, std::size_t* at,
                     std::span<const SpeechStep> talk,
                     std::string_view (*voice)(const SpeechStep&)) {
  for (const SpeechStep& s : talk) {
    if (s.kind != SpeechStep::Kind::Box) continue;
    const std::string want = Expected(s, voice(s));
    const auto it = std::find(said.begin() + std::ptrdiff_t(*at), said.end(), want);
    ASSERT_NE(it, said.end()) << "not said (in order): " << want;
    EXPECT_EQ(std::count(said.begin(), said.end(), want), 1) << want;
    *at = std::size_t(it - said.begin()) + 1;
  }
}

TEST(ReadAloud, SpeakUpPlaythroughSaysEveryBoxOnce) {
  test::RunSetup setup;
  setup.frame.readAloud = true;
  const test::Run run =
      test::RunFrom(Room::Intro, test::Fixture("playthrough_speak_up.keys"), setup);
  ASSERT_EQ(run.exitCode, 0);
  const std::vector<std::string> said = Said(run);

  std::size_t at = 0;
  for (auto talk : intro::kPacedTalks) {
    for (const intro::PacedBox& p : talk) {
      ExpectTalksSaid(said, &at, std::span(&p.box, 1), IntroVoice);
    }
  }
  for (const auto talk : intro::kTalks) ExpectTalksSaid(said, &at, talk, IntroVoice);
  ExpectTalksSaid(said, &at, editors_room::kFirstMeetingTalk, [](const SpeechStep& b) {
    return std::string_view(b.who.colour == 3 ? "hero" : "editor");
  });

  // The other sources, each where it belongs: the choice after each key
  // that is not 1 or 2, a menu on each visit to its room,
  const std::string choice =
      "hero \"" +
      Utf8(SpokenForm(JoinedLines(intro::kChoiceQuestion.text, intro::kChoiceOffer.text))) + "\"";
  for (const std::string& line : {choice, std::string("narrator \"Oben, Rechts, Wumbli, Ende\"")}) {
    EXPECT_GE(std::count(said.begin(), said.end(), line), 2) << line;
  }
  // and the rest once.
  for (const char* line : {
           "narrator \"Kelmoro hat die neueste 'Flonkar'!\"",
           "guard \"Auf keinen Fall!!!\"",
           "pc \"Fertig! Kelmoro hat die neue 'Flonkar'!\"",
           "musician \"G A B B A G F A C E, G A B B A G F A C E, D A B B A\"",
           "hero \"D... Die... Die Sonne!\"",
           // Said once each, as they first appear.
           "narrator \"Wumbli Super-Gehms presents\"",
           "narrator \"Kelmoro in: Flonkar Wörld\"",
           "narrator \"Eine von den gegebenen Tasten drücken!\"",
       }) {
    EXPECT_EQ(std::count(said.begin(), said.end(), line), 1) << line;
  }
  // Once in each room that shows them; the guard's answers top-down, as
  // the player reads them, each time the choice comes back.
  for (const char* line : {
           "narrator \"Zwischensequenz. Taste drücken!\"",
           "hero \"1: Dann darfst du aber auch nicht durch! 2: Bitte, Bitte!!! 3: Die Schule "
           "brennt! Hilfe! 4: Ich hetze die Lehrer auf dich!\"",
       }) {
    EXPECT_GE(std::count(said.begin(), said.end(), line), 1) << line;
  }
  ASSERT_FALSE(said.empty());
  EXPECT_TRUE(said.back().starts_with("narrator \"Bravo! Kelmoro in Flonkar Wörld geschafft!"));
  // Nothing of the rights line, nor the stammer's pieces.
  for (const std::string& line : said) {
    EXPECT_EQ(line.find("Copyright"), std::string::npos) << line;
    EXPECT_NE(line, "hero \"D\"");
    EXPECT_NE(line, "hero \"...\"");
  }
  EXPECT_TRUE(said.back().ends_with("Das Passwort heißt: Mirzolt: M, I, R, Z, O, L, T\""));
}

// The detours visit the PC, the bat hunt and the band: what they only
// printed before is said once as it appears, in its spoken form.
TEST(ReadAloud, TheDetoursSayWhatWasOnlyPrinted) {
  test::RunSetup setup;
  setup.frame.readAloud = true;
  const test::Run run =
      test::RunFrom(Room::Intro, test::Fixture("playthrough_detours.keys"), setup);
  const std::vector<std::string> said = Said(run);
  for (const char* line : {
           "narrator \"Der Einzug in Indien\"",
           "hero \"So, das Musikstück ist aufgenommen!\"",
           "pc \"Beliebige Taste drücken, um weiterzulesen!!!\"",
           "narrator \"Anzahl Leben\"",
           "narrator \"Zeit (in Sekunden)\"",
           "classmate \"Ein Interwju mit dem strengsten\"",
           "classmate \"Ruf mal beim Bitt-Telefon an! Da lernst du programmieren\"",
       }) {
    EXPECT_EQ(std::count(said.begin(), said.end(), line), 1) << line;
  }
  // The bat hunt's question on each of its two visits.
  auto saidOnce = [&](std::string_view start, std::string_view part, int times = 1) {
    const auto n = std::count_if(said.begin(), said.end(), [&](const std::string& l) {
      return l.starts_with(start) && l.find(part) != std::string::npos;
    });
    EXPECT_EQ(n, times) << start << " ... " << part;
  };
  saidOnce("pc \"Wumbli-Doss Version eins Punkt null. Folgende Befehle sind gültig: CD",
           "Stromausfall. Wildcats");
  saidOnce("narrator \"Heute ist wieder die große Fledermausjagd",
           "Wen möchtest du spielen? Eins: Fledermaus. Andere Taste: Jäger.", 2);
  saidOnce("pc \"Directory von C:\\\\Wumbli-Wörd\\\\. wword Punkt exe.",
           "geheim Punkt doc. 2097152 Kilobyte gesamt");
}

// Speech never changes the game: the same events at the same times, tunes
// and keys included, with only the speak events added.
TEST(ReadAloud, TheGameKeepsItsPace) {
  const std::string keys = test::Fixture("playthrough_detours.keys");
  const test::Run plain = test::RunFrom(Room::Intro, keys);
  test::RunSetup setup;
  setup.frame.readAloud = true;
  const test::Run aloud = test::RunFrom(Room::Intro, keys, setup);
  std::vector<std::string> without;
  for (const std::string& line : aloud.timedTrace) {
    if (line.find("\tspeak\t") == std::string::npos) without.push_back(line);
  }
  EXPECT_EQ(without, plain.timedTrace);
  EXPECT_GT(aloud.timedTrace.size(), plain.timedTrace.size());
  // The PC's listing is read out once after DIR.
  EXPECT_TRUE(std::any_of(aloud.trace.begin(), aloud.trace.end(), [](const std::string& l) {
    return l.starts_with("speak\tpc \"") && l.find("WWORD") == std::string::npos &&
           l.find("Wumbli-Wörd") != std::string::npos;
  }));
}

// ---- The voice in the WAV (needs libespeak-ng) ----

class VoiceInWav : public test::TempFolderTest {
 protected:
  void SetUp() override {
    test::TempFolderTest::SetUp();
    std::string why;
    if (!OpenSpeech(&why)) GTEST_SKIP() << why;
  }

  struct Result {
    std::vector<std::int16_t> wav;
    std::vector<std::string> trace;  // timed lines
  };
  Result Play(const std::string& keys, const std::string& name, bool aloud) {
    Write("keys.txt", keys);
    EXPECT_NE(RunProgram("--headless --skip-intro --keys " + Path("keys.txt") + " --wav " +
                         Path(name + ".wav") + " --trace " + Path(name + ".trace") +
                         (aloud ? " --read-aloud" : "")),
              -1);
    Result r;
    const std::string bytes = Read(name + ".wav");
    EXPECT_GT(bytes.size(), 44u);
    r.wav.resize((bytes.size() - 44) / 2);
    std::memcpy(r.wav.data(), bytes.data() + 44, r.wav.size() * 2);
    std::ifstream in(Path(name + ".trace"));
    for (std::string line; std::getline(in, line);) r.trace.push_back(line);
    return r;
  }

  static std::vector<double> Times(const Result& r, std::string_view kind) {
    std::vector<double> t;
    for (const std::string& line : r.trace) {
      const std::size_t tab = line.find('\t');
      if (line.compare(tab + 1, kind.size() + 1, std::string(kind) + "\t") == 0) {
        t.push_back(std::stod(line.substr(0, tab)));
      }
    }
    return t;
  }
};

// The editor's first visit: his menu is cut short by a key it ignores (and
// not said again), then his talk with a long look at the first boxes and a
// short one at the third.
constexpr const char* kTalkWithPauses =
    "{space}{wait 0.5}x{wait 3}w{wait 4}{space}{wait 4}{space}{wait 0.3}{space}{wait 1}e";

TEST_F(VoiceInWav, SpeechWhileBoxesAreUpAndOnlyTheSpeakerOtherwise) {
  const Result plain = Play(kTalkWithPauses, "plain", false);
  const Result aloud = Play(kTalkWithPauses, "aloud", true);
  const Result again = Play(kTalkWithPauses, "again", true);
  EXPECT_EQ(aloud.wav, again.wav) << "the same speech twice";
  ASSERT_EQ(aloud.wav.size(), plain.wav.size());

  const std::vector<double> spoken = Times(aloud, "speak"), keys = Times(aloud, "key");
  ASSERT_GE(spoken.size(), 4u);
  // Which samples may hold the voice: from each speak event to the next key
  // (within a display frame).
  std::vector<bool> voiced(plain.wav.size(), false);
  for (double from : spoken) {
    const auto next = std::upper_bound(keys.begin(), keys.end(), from);
    const double to = next == keys.end() ? 1e9 : *next + kFrameSeconds;
    for (auto i = std::size_t(from * kSampleRate); i < voiced.size() && i < to * kSampleRate; ++i) {
      voiced[i] = true;
    }
  }
  std::size_t stray = 0;
  for (std::size_t i = 0; i < plain.wav.size(); ++i) {
    if (!voiced[i] && aloud.wav[i] != plain.wav[i]) ++stray;
  }
  EXPECT_EQ(stray, 0u) << "samples changed where nothing is said";

  for (double from : spoken) {
    const auto start = std::size_t(from * kSampleRate);
    // The first sound soon after the picture.
    std::size_t first = start;
    while (first < aloud.wav.size() && aloud.wav[first] == plain.wav[first]) ++first;
    EXPECT_LT(double(first - start) / kSampleRate, 0.1) << "speech at " << from;
  }
  // Over the first box (no tune plays), a voice: not the lines of a square
  // wave's harmonics, whatever its pitch.
  const auto box = std::size_t(spoken[1] * kSampleRate);
  const std::span<const std::int16_t> heard(aloud.wav.data() + box, 32768);
  // Its level over the sounding samples, a little above the tunes' once
  // they have stepped back under it.
  auto level = [](std::span<const std::int16_t> samples) {
    double sum = 0;
    std::size_t n = 0;
    for (std::int16_t v : samples) {
      if (v == 0) continue;
      sum += double(v) * v;
      ++n;
    }
    return n ? std::sqrt(sum / double(n)) : 0.0;
  };
  const double tunes = level(plain.wav) * kMusicUnderVoice;
  EXPECT_GT(level(heard), 1.1 * tunes);
  EXPECT_LT(level(heard), 2 * tunes);
  for (double pitch : {110.0, 150.0, 220.0, 300.0}) {
    EXPECT_LT(MeasureTone(heard, pitch).worstDb, 20) << pitch;
  }
}

// On the headless clock: a text to follow starts where the one before it
// ends; a text in its place cuts it where the clock stands.
TEST_F(VoiceInWav, ATextToFollowIsHeardAfterTheOneBeforeItsEnd) {
  constexpr const char* kFirst = "Wo bin ich denn hier gelandet?";
  constexpr const char* kSecond = "Nun zurück zum Abenteuer!";
  auto lastSound = [](std::span<const std::int16_t> samples) {
    std::size_t last = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
      if (samples[i] != 0) last = i;
    }
    return double(last);
  };
  const std::vector<std::int16_t> first = Synthesize(Voice::Hero, kFirst);
  const double secondEnds = lastSound(Synthesize(Voice::Hero, kSecond));
  constexpr double kCutAt = 0.2;  // seconds: well before the first text's end
  ASSERT_GT(double(first.size()), 2 * kCutAt * kSampleRate);
  auto heardUntil = [&](bool follow) {
    HeadlessOptions options;
    options.wavPath = Path("voice.wav");
    {
      HeadlessBackend backend({}, options);
      backend.Speak(Voice::Hero, kFirst);
      backend.Sleep(kCutAt);
      if (follow) {
        backend.SpeakNext(Voice::Hero, kSecond);
      } else {
        backend.Speak(Voice::Hero, kSecond);
      }
      backend.Sleep(10);
      backend.Finish(0);
    }
    const std::string bytes = Read("voice.wav");
    std::vector<std::int16_t> wav((bytes.size() - 44) / 2);
    std::memcpy(wav.data(), bytes.data() + 44, wav.size() * 2);
    return lastSound(wav);
  };
  const double tolerance = 0.01 * kSampleRate;
  EXPECT_NEAR(heardUntil(true), double(first.size()) + secondEnds, tolerance);
  EXPECT_NEAR(heardUntil(false), kCutAt * kSampleRate + secondEnds, tolerance);
}

// The window's side: speech made on a thread of its own, taken by the
// sound device 10 ms at a time.
TEST(SpeechPlayer, TheNewestTextIsHeardAndAKeyStopsItAtOnce) {
  std::string why;
  if (!OpenSpeech(&why)) GTEST_SKIP() << why;
  constexpr const char* kLong =
      "Hä, hä, hä, hä! Jetzt habe ich euch dumme Dinosaurier endlich gefangen!";
  constexpr const char* kShort = "Wo bin ich denn hier gelandet?";
  // Made before the player's thread starts: one synthesizer, one thread at a time.
  const double shortLength = double(Synthesize(Voice::Hero, kShort).size());
  double now = 100;  // turned by hand
  SpeechPlayer player([&now] { return now; });
  std::vector<std::int16_t> chunk(480);
  using Clock = std::chrono::steady_clock;
  // Takes what the device would take in 10 ms, until there is some (or the
  // player has nothing more; the limit only keeps a broken player from
  // hanging the test).
  auto heard = [&] {
    const auto until = Clock::now() + std::chrono::seconds(60);
    for (;;) {
      std::fill(chunk.begin(), chunk.end(), 0);
      if (const std::size_t n = player.Take(chunk)) return n;
      if (player.Quiet() || Clock::now() > until) return std::size_t(0);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };

  player.Say(Voice::Villain, kLong);
  now = 101;
  player.Say(Voice::Hero, kShort);
  EXPECT_LT(player.FirstSoundAfter(), 0) << "not heard yet";
  now = 101.25;
  std::size_t total = heard();
  ASSERT_GT(total, 0u);
  EXPECT_EQ(player.FirstSoundAfter(), 0.25) << "from the last text to its first sample";
  now = 102;
  while (const std::size_t n = heard()) total += n;
  EXPECT_NEAR(double(total), shortLength, 0.01 * shortLength) << "only the newer text";

  player.Say(Voice::Villain, kLong);
  ASSERT_GT(heard(), 0u);
  player.Hush();
  std::fill(chunk.begin(), chunk.end(), 0);
  EXPECT_EQ(player.Take(chunk), 0u) << "nothing after the key, not even the next 10 ms";
  EXPECT_TRUE(std::all_of(chunk.begin(), chunk.end(), [](std::int16_t v) { return v == 0; }));
  const auto until = Clock::now() + std::chrono::seconds(60);
  while (!player.Quiet() && Clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(player.Quiet());
  EXPECT_EQ(player.Take(chunk), 0u) << "what was still being made is dropped";

  // A text to follow is heard after the one before, both whole.
  player.Say(Voice::Hero, kShort);
  player.Follow(Voice::Hero, kShort);
  total = 0;
  while (const std::size_t n = heard()) total += n;
  EXPECT_NEAR(double(total), 2 * shortLength, 0.02 * shortLength);
}

}  // namespace
}  // namespace kel
