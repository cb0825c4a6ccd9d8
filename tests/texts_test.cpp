// The talks of every room as a reader meets them: each line fits its box,
// and a box that goes on in the next one does not stop on a word that
// begins that sentence.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frame/present.h"
#include "frame/text.h"
#include "intro/intro_texts.h"
#include "rooms/classmate_scene_texts.h"
#include "rooms/computer_room_texts.h"
#include "rooms/corridor_guard_texts.h"
#include "rooms/editors_room_texts.h"
#include "rooms/music_room_texts.h"
#include "rooms/teachers_desk_texts.h"
#include "speech_checks.h"

namespace kel {
namespace {

// Gathers the talks of the rooms into named lists of SpeechStep and runs two tests over them. One
// hands each list to test::ExpectLinesFit. The other takes neighbouring boxes in pairs: EndOf
// pulls the last word and the sentence state from the first, and BeginsASentence judges that word
// if the sentence is still open. A table of boxes with known answers then goes through the same
// two helpers, so a change to either one is measured against both.
struct Talk {
  const char* name;
  std::vector<SpeechStep> steps;
};

// A template, since the rooms' tables need not share one type: whatever std::begin and std::end
// accept is copied into a vector.
template <typename Steps>
Talk Of(const char* name, const Steps& steps) {
  return {name, std::vector<SpeechStep>(std::begin(steps), std::end(steps))};
}

std::vector<Talk> EveryTalk() {
  std::vector<Talk> talks;
  // These talks wrap each box in a PacedBox, so Of cannot take them; only the box is copied and
  // the pacing stays behind.
  for (std::span<const intro::PacedBox> paced : intro::kPacedTalks) {
    Talk t{"intro, paced", {}};
    for (const intro::PacedBox& p : paced) t.steps.push_back(p.box);
    talks.push_back(t);
  }
  for (std::span<const SpeechStep> talk : intro::kTalks) talks.push_back(Of("intro", talk));
  // A room's table is checked by either test only if it is listed here, so a new talk needs its
  // own line.
  talks.push_back(Of("editor, praise", editors_room::kPraiseTalk));
  talks.push_back(Of("editor, first meeting", editors_room::kFirstMeetingTalk));
  talks.push_back(Of("editor, copy given away", editors_room::kCopyGivenAwayTalk));
  talks.push_back(Of("TV", music_room::kTvTalk));
  talks.push_back(Of("TV, not understood", music_room::kTvWonder));
  talks.push_back(Of("classmate, masked", classmate_scene::kMaskedTalk));
  talks.push_back(Of("classmate, meeting", classmate_scene::kMeetingTalk));
  talks.push_back(Of("computer room", computer_room::kRefusal));
  talks.push_back(Of("guard, opening", corridor_guard::kOpening));
  talks.push_back(Of("guard, just wait", corridor_guard::kJustWait));
  talks.push_back(Of("guard, answer 4", corridor_guard::kAnswer4));
  talks.push_back(Of("guard, answer 2", corridor_guard::kAnswer2));
  talks.push_back(Of("guard, answer 1", corridor_guard::kAnswer1));
  talks.push_back(Of("guard, answer 3", corridor_guard::kAnswer3));
  talks.push_back(Of("guard, finding", corridor_guard::kFinding));
  talks.push_back(Of("teacher, remark", teachers_desk::kRemark));
  talks.push_back(Of("teacher, mix-up", teachers_desk::kMixUp));
  talks.push_back(Of("teacher, musician called", teachers_desk::kMusicianCalled));
  talks.push_back(Of("teacher, asking the musician", teachers_desk::kAskingTheMusician));
  talks.push_back(Of("teacher, notes named", teachers_desk::kNotesNamed));
  return talks;
}

TEST(Texts, EveryLineFitsItsBox) {
  for (const Talk& t : EveryTalk()) test::ExpectLinesFit(t.name, t.steps);
}

// The words a box ended on that the next box's sentence began with, as
// found in the talks once; the next box then read "... Laut" | "Lexikon".
bool BeginsASentence(std::string word) {
  // Folds just A to Z, enough for the list below: "Laut" becomes "laut", while the bytes of
  // umlauts pass unchanged.
  for (char& c : word) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  static constexpr std::string_view kWords[] = {
      "der",   "die",  "das",   "den",  "dem", "des", "ein", "eine", "einen", "einem",
      "einer", "laut", "darum", "aber", "so",  "mal", "wie", "für",  "von",   "auch",
  };
  // The list is written in UTF-8 and the boxes hold code page bytes, so each entry is converted
  // before comparing. Without that "für" would never match.
  for (std::string_view w : kWords) {
    if (Cp437(w) == word) return true;
  }
  return false;
}

// The last word of a box's text and whether the text ends a sentence there.
struct Ending {
  std::string word;
  bool closed;
};
Ending EndOf(const SpeechStep& box) {
  std::string text(box.rows == Rows::Both &&
                           box.line2.find_first_not_of(" ") != std::string_view::npos
                       ? box.line2
                       : box.line1);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  // Read after the trailing blanks are gone, or a padded line would look unfinished. An empty text
  // is not closed, and its empty word matches nothing in the list.
  Ending e{{}, !text.empty() && std::string_view(".!?:").find(text.back()) != std::string::npos};
  const std::size_t blank = text.find_last_of(' ');
  e.word = blank == std::string::npos ? text : text.substr(blank + 1);
  // A comma or semicolon leaves the sentence open but would hide the word from the list: "aber,"
  // has to become "aber".
  while (!e.word.empty() && std::string_view(",;").find(e.word.back()) != std::string::npos) {
    e.word.pop_back();
  }
  return e;
}

TEST(Texts, NoBoxStopsOnTheWordThatBeginsTheNextBoxsSentence) {
  for (const Talk& t : EveryTalk()) {
    const std::vector<const SpeechStep*> boxes = test::Boxes(t.steps);
    // Written as i + 1 < size because size - 1 would wrap round for an empty talk. The last box is
    // left out, as nothing follows it.
    for (std::size_t i = 0; i + 1 < boxes.size(); ++i) {
      const Ending e = EndOf(*boxes[i]);
      if (e.closed) continue;
      EXPECT_FALSE(BeginsASentence(e.word))
          << t.name << ": \"" << Utf8(boxes[i]->line1) << " | " << Utf8(boxes[i]->line2)
          << "\" goes on in \"" << Utf8(boxes[i + 1]->line1) << "\"";
    }
  }
  // The check itself, on the breaks the talks once had.
  struct Case {
    SpeechStep box;
    bool bad;
  } cases[] = {
      {Box(kHeroRight, 29, "Was ist denn das für"_t, "ein seltsames Wesen? Laut"), true},
      {Box(kOtherLeft, 28, "Im Moment habe ich keine.", "Aber geh doch mal"), true},
      {Box(kOtherRight, 30, "Das ist eine Beleidigung! Ich", "bestelle sofort deine Eltern"),
       false},  // a noun: not the kind of break this catches
      {Box(kOtherRight, 30, "Die testen gerade", "die neuen Toiletten. Aber"), true},
      {Box(kOtherRight, 31, "in jeder FLONKAR-Ausgabe:", "die von Wumbli, die von"), true},
      {Box(kOtherRight, 31, "Ganz einfach per Telefon!", "Jede FLONKAR hat drei Nummern:"), false},
      {Line3(kHeroLeft, 30, "Wirklich? Wo sind sie denn?"), false},
  };
  for (const Case& c : cases) {
    // Joins the two answers as the loop above does. "ein seltsames Wesen? Laut" ends openly on
    // "Laut", which is listed, so it is bad; "drei Nummern:" is closed by its colon and passes
    // whatever its last word.
    const Ending e = EndOf(c.box);
    EXPECT_EQ(!e.closed && BeginsASentence(e.word), c.bad) << Utf8(c.box.line2);
  }
}

}  // namespace
}  // namespace kel
