/*
 * Shows full-screen dialogues about kept games and hands the player's choice back to the caller;
 * it stores nothing itself, so naming or replacing a game is left to whoever gets the answer. Both
 * dialogues, the list and the notice, run as a scene inside OnItsOwn, which opens and closes a
 * frame around them. The list is drawn and spoken once, then a loop offers the clickable rows and
 * reads keys until one settles the answer. Texts are code page 437 on screen, while game names
 * come in and leave as UTF-8.
 */
#include "game/resume.h"

#include <cctype>
#include <ctime>
#include <string>
#include <string_view>

#include "frame/frame.h"
#include "frame/services.h"
#include "frame/speech.h"

namespace kel {
namespace {

constexpr std::string_view kUnfit =
    "Dieser Spielstand paßt nicht zu dieser Version. Neues Spiel."_t;
constexpr std::string_view kGoOn = "Weiter mit einer Taste";

// Centred on a text row; the hot-key letter at the start in yellow.
void Centred(int row, std::string_view cp437, int colour, bool hotKey) {
  const std::string text(cp437);
  // One byte is one character here, so the length counts columns: 17 characters start at column 41
  // - 8 = 33 and end at 49.
  Locate(row, 41 - Length(text) / 2);
  if (hotKey) {
    SetColor(14);
    PrintInline(text.substr(0, 1));
    SetColor(colour);
    PrintInline(text.substr(1));
  } else {
    SetColor(colour);
    PrintInline(text);
  }
}

// A click on the centred answer presses its hot key.
void Offered(int row, std::string_view cp437) {
  // The letter as typed without Shift.
  const std::string key(1, static_cast<char>(std::tolower(static_cast<unsigned char>(cp437[0]))));
  // Same start column as Centred works out, so row and text must match what was drawn there.
  OfferKey(row, 41 - Length(cp437) / 2, Length(cp437), key, cp437);
}

// A white double frame on a blue field.
void Frame(int kLeft = 7, int kRight = 74, int kTop = 8, int kBottom = 17) {
  // Set before clearing, since ClearScreen fills the cells with the current colours; later
  // one-argument SetColor calls keep this blue background.
  SetColor(15, 1, 1);
  ClearScreen();
  std::string bar;
  // Fills the columns strictly between the corners: 66 characters for the default 7 and 74. Each
  // "═"_t is a single byte, so columns and bytes agree.
  for (int i = kLeft + 1; i < kRight; ++i) bar += "═"_t;
  Locate(kTop, kLeft);
  PrintInline(std::string("╔"_t) + bar + std::string("╗"_t));
  for (int row = kTop + 1; row < kBottom; ++row) {
    Locate(row, kLeft);
    PrintInline(std::string("║"_t));
    Locate(row, kRight);
    PrintInline(std::string("║"_t));
  }
  Locate(kBottom, kLeft);
  PrintInline(std::string("╚"_t) + bar + std::string("╝"_t));
}

// Runs `scene` on its own frame: nothing of it reaches a trace or a
// recording; what it says is read aloud with `readAloud`. False when the
// window was closed.
template <typename Scene>
bool OnItsOwn(Backend& backend, bool readAloud, Scene scene) {
  FrameOptions options;
  options.readAloud = readAloud;
  // From here to EndFrame the scene owns the frame, so both ways out of the try block below must
  // reach EndFrame.
  BeginFrame(backend, options);
  bool open = true;
  try {
    scene();
  } catch (const ProgramEnd&) {
    open = false;
  }
  EndFrame();
  return open;
}

struct Whereabouts {
  std::string_view room;
  std::string_view where;
};
// Looked up by exact room name in WhereItStands; several rooms may share one wording.
constexpr Whereabouts kWhereabouts[] = {
    {"Intro", "ganz am Anfang"},
    {"EditorsRoom", "beim Redakteur"},
    {"MusicRoom", "im Musikraum"},
    {"ClassmateScene", "im Musikraum"},
    {"CorridorGuard", "beim Flurwächter"_t},
    {"ComputerRoom", "im Computerraum"},
    {"SimulatedPc", "am Schulcomputer"},
    {"BatHunt", "auf Fledermausjagd"},
    {"TeachersDesk", "am Lehrerpult"},
    {"BackExit", "am Hinterausgang"},
    {"Schoolyard", "auf dem Schulhof"},
    {"Finale", "kurz vor dem Ziel"},
};

// The list's rows and columns.
constexpr int kFirstRow = 6, kNoteRow = 16, kDigitCol = 5, kNameCol = 7, kWhereCol = 22,
              kWhenCol = 47, kLongCol = 62, kRightCol = 77;
// Equals the width ShowList gives the name column, 22 - 7 - 1 = 14, so a name typed here is shown
// uncut. Moving the columns means changing this too.
constexpr int kLongestName = 14;

constexpr std::string_view kListTitle = "Deine Spielstände"_t;
constexpr std::string_view kNoName = "(ohne Namen)";
constexpr std::string_view kFinished = "geschafft!";
constexpr std::string_view kElsewhere = "in einem anderen Fenster";
constexpr std::string_view kBusy = "Dieses Spiel läuft gerade in einem anderen Fenster."_t;
constexpr std::string_view kBusyToo = "Nimm ein anderes, fang ein neues an oder hör auf."_t;
constexpr std::string_view kDone = "Dieses Spiel hast du schon geschafft! Fang ein neues an."_t;
constexpr std::string_view kDigit = "1-9 = mit diesem Spiel weiterspielen";
constexpr std::string_view kNew = "N = Neues Spiel";
constexpr std::string_view kName = "T = ein Spiel taufen (ihm einen Namen geben)";
constexpr std::string_view kEnd = "E = Ende";
constexpr std::string_view kWhich = "Welches Spiel taufen? Drück seine Ziffer."_t;
constexpr std::string_view kNamePrompt = "Sein Name: ";

// Cuts rather than wraps, because a longer text would run into the next column. A shorter one is
// not padded, so it relies on a blank row.
void Clip(int row, int col, std::string text, int width) {
  if (Length(text) > width) text = Mid(text, 1, width);
  Locate(row, col);
  PrintInline(text);
}

// Uses the two rows between the games and the key lines. The 72 blanks cover columns 5 to 76 and
// so spare the frame at 3 and 78. With an empty `first` it only wipes, and says nothing.
void Note(std::string_view first, std::string_view second = {}) {
  for (int row : {kNoteRow, kNoteRow + 1}) {
    Locate(row, 5);
    PrintInline(Spaces(72));
  }
  if (!first.empty()) Centred(kNoteRow, first, 14, false);
  if (!second.empty()) Centred(kNoteRow + 1, second, 14, false);
  if (!first.empty()) Speak(Voice::Narrator, JoinedSentences(first, second));
}

// "N = Neues Spiel", and which game gives way when all nine are used.
std::string NewGameLine(const GameList& list) {
  // With all places used and game 3 the oldest, this gives "N = Neues Spiel (statt Spiel 3, das
  // älteste)".
  std::string fresh(kNew);
  if (list.full) {
    fresh += " (statt Spiel " + std::to_string(list.givesWay);
    for (const ListedGame& g : list.games) {
      if (g.number == list.givesWay) fresh += g.finished ? ", das geschaffte" : ", das älteste"_t;
    }
    fresh += ")";
  }
  return fresh;
}

// Being open in another window outranks being finished, and both outrank the room.
std::string WhereShown(const ListedGame& g) {
  return g.busy       ? std::string(kElsewhere)
         : g.finished ? std::string(kFinished)
                      : WhereItStands(g.room);
}

// The list as it is said: its title, each game a sentence, then the keys
// ("N: Neues Spiel" for "N = Neues Spiel").
std::string Spoken(const GameList& list) {
  auto keyLine = [](std::string_view line) {
    std::string said(line);
    // Replaces the first " = " only, so the rest of the line is said as written.
    if (const std::size_t at = said.find(" = "); at != std::string::npos) said.replace(at, 3, ": ");
    return said + ". ";
  };
  std::string said = std::string(kListTitle) + ". ";
  for (const ListedGame& g : list.games) {
    said += "Spiel " + std::to_string(g.number) + ", ";
    // An unnamed game is said by number alone; the "(ohne Namen)" placeholder is for the screen.
    if (!g.name.empty()) said += Cp437(g.name) + ", ";
    said +=
        WhereShown(g) + ", " + WhenPlayed(g.lastPlayed, list.now) + ", " + HowLong(g.played) + ". ";
  }
  return said + keyLine(kDigit) + keyLine(NewGameLine(list)) + keyLine(kName) + keyLine(kEnd);
}

void ShowList(const GameList& list) {
  Frame(3, 78, 2, 23);
  Centred(4, kListTitle, 14, false);
  int row = kFirstRow;
  for (const ListedGame& g : list.games) {
    // Games that can't be continued are grey throughout, digit included; the others have a yellow
    // digit and white text.
    const int colour = g.busy || g.finished ? 7 : 15;
    SetColor(g.busy || g.finished ? 7 : 14);
    Locate(row, kDigitCol);
    // Needs a number from 1 to 9, as does the matching in Listed: a game is chosen with a single
    // key.
    PrintInline(std::string(1, static_cast<char>('0' + g.number)));
    SetColor(colour);
    Clip(row, kNameCol, g.name.empty() ? std::string(kNoName) : Cp437(g.name),
         kWhereCol - kNameCol - 1);
    Clip(row, kWhereCol, WhereShown(g), kWhenCol - kWhereCol - 1);
    Clip(row, kWhenCol, WhenPlayed(g.lastPlayed, list.now), kLongCol - kWhenCol - 1);
    Clip(row, kLongCol, HowLong(g.played), kRightCol - kLongCol + 1);
    ++row;
  }
  Centred(18, kDigit, 15, false);
  const std::string fresh = NewGameLine(list);
  Centred(19, fresh, 15, true);
  Centred(20, kName, 15, true);
  Centred(21, kEnd, 15, true);
  Speak(Voice::Narrator, Spoken(list));
  // Comes after the list has been spoken, so the note is heard after it.
  if (list.busyAsked) Note(kBusy, kBusyToo);
}

// A click on a game's row presses its digit, one on a line below its key.
void OfferList(const GameList& list) {
  // Must walk the games in the same order and from the same row as ShowList, or a click would
  // press another game's digit.
  int row = kFirstRow;
  for (const ListedGame& g : list.games) {
    const std::string digit(1, static_cast<char>('0' + g.number));
    OfferKey(row++, kDigitCol, kRightCol - kDigitCol, digit, digit);
  }
  Offered(19, kNew);
  Offered(20, kName);
  Offered(21, kEnd);
}

// Null when the key is no listed game's digit, the empty key included. The pointer leads into
// `list` and lives no longer than it.
const ListedGame* Listed(const GameList& list, const std::string& key) {
  for (const ListedGame& g : list.games) {
    if (key == std::string(1, static_cast<char>('0' + g.number))) return &g;
  }
  return nullptr;
}

std::string ListKey() {
  const std::string key = WaitKey();
  // Built with a count because the literal "\0" would make an empty string. The second WaitKey
  // takes the rest of such a key, which could otherwise pass for an answer.
  if (key == std::string(1, '\0')) {
    WaitKey();  // a key without a character
    return {};
  }
  // Makes "n" and "N" the same answer; digits and Escape pass unchanged.
  return ToUpper(key);
}

}  // namespace

std::string WhereItStands(std::string_view room) {
  for (const Whereabouts& w : kWhereabouts) {
    if (w.room == room) return std::string(w.where);
  }
  return "irgendwo in der Schule";
}

std::string WhenPlayed(std::int64_t at, std::int64_t now) {
  // Days are compared by the local calendar, not by hours elapsed: a game left at 23:50 is
  // "gestern 23:50" twenty minutes later. Comparing the year as well keeps this right over New
  // Year, when 31 December is still yesterday.
  const std::time_t then = static_cast<std::time_t>(at), today = static_cast<std::time_t>(now),
                    before = static_cast<std::time_t>(now - 24 * 3600);
  std::tm t{}, n{}, y{};
  localtime_r(&then, &t);
  localtime_r(&today, &n);
  localtime_r(&before, &y);
  auto sameDay = [](const std::tm& a, const std::tm& b) {
    return a.tm_year == b.tm_year && a.tm_yday == b.tm_yday;
  };
  char buf[40];
  if (sameDay(t, n)) {
    std::snprintf(buf, sizeof buf, "heute %02d:%02d", t.tm_hour, t.tm_min);
  } else if (sameDay(t, y)) {
    std::snprintf(buf, sizeof buf, "gestern %02d:%02d", t.tm_hour, t.tm_min);
  } else if (t.tm_year == n.tm_year) {
    std::snprintf(buf, sizeof buf, "am %d.%d.", t.tm_mday, t.tm_mon + 1);
  } else {
    std::snprintf(buf, sizeof buf, "am %d.%d.%d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900);
  }
  return buf;
}

std::string HowLong(double seconds) {
  // Whole minutes, rounded down: 59 seconds is "kaum 1 Min.", 7500 seconds is 125 minutes and so
  // "2 Std. 5 Min.".
  const long minutes = static_cast<long>(seconds / 60);
  if (minutes < 1) return "kaum 1 Min.";
  if (minutes < 60) return std::to_string(minutes) + " Min.";
  return std::to_string(minutes / 60) + " Std. " + std::to_string(minutes % 60) + " Min.";
}

GameListAnswer AskWhichGame(Backend& backend, const GameList& list) {
  GameListAnswer answer;
  const bool open = OnItsOwn(backend, list.readAloud, [&] {
    ShowList(list);
    // A busy or finished game only changes the note and asks again; every return in this loop has
    // set `answer` first.
    for (;;) {
      OfferList(list);
      const std::string key = ListKey();
      if (key == "N") return void(answer.kind = GameListAnswer::NewGame);
      if (key == "E" || key == "\x1b") return void(answer.kind = GameListAnswer::Quit);
      if (const ListedGame* g = Listed(list, key)) {
        if (g->busy) {
          Note(kBusy, kBusyToo);
        } else if (g->finished) {
          Note(kDone);
        } else {
          answer = {GameListAnswer::GoOn, g->number, {}};
          return;
        }
      }
      // Without a listed game the digit loop below could never end. Any other key there is
      // ignored, Escape too, and busy or finished games may be named as well.
      if (key == "T" && !list.games.empty()) {
        Note(kWhich);
        const ListedGame* g = nullptr;
        while (!g) g = Listed(list, ListKey());
        Note({});
        Locate(kNoteRow, 20);
        SetColor(15);
        PrintInline(kNamePrompt);
        Speak(Voice::Narrator, kNamePrompt);
        const std::string name = ReadLine({"kept game's name", kLongestName});
        std::size_t from = name.find_first_not_of(' '), to = name.find_last_not_of(' ');
        // Trims blanks at both ends: "  Max " has from 2 and to 4, so three characters are kept. A
        // line of blanks alone gives an empty name.
        answer = {
            GameListAnswer::Name, g->number,
            from == std::string::npos ? std::string() : Utf8(name.substr(from, to - from + 1))};
        return;
      }
    }
  });
  // A closed window yields the default answer.
  return open ? answer : GameListAnswer{};
}

bool SayRecordingUnfit(Backend& backend, bool readAloud) {
  return SayNewGame(backend, kUnfit, readAloud);
}

bool SayNewGame(Backend& backend, std::string_view why, bool readAloud) {
  return OnItsOwn(backend, readAloud, [why] {
    Frame();
    // At most 64 characters, columns 9 to 72, which leaves a blank on each side inside the frame.
    // The spoken text is cut alike, so voice and screen agree.
    Centred(11, why.substr(0, 64), 14, false);
    Centred(14, kGoOn, 15, false);
    Speak(Voice::Narrator, JoinedSentences(why.substr(0, 64), kGoOn));
    GoOnWithAnyKey();
    const std::string key = WaitKey();
    // Takes the second half of a key without a character, so it isn't left for whatever reads keys
    // next.
    if (key == std::string(1, '\0')) WaitKey();
  });
}

}  // namespace kel
