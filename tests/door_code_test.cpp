#include "rooms/door_code.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "frame/music.h"

namespace kel {
namespace {

struct Note {
  char letter;  // 'A'..'G', '?' for a sharp or flat
  int octave;
  std::int64_t samples;  // sounding part
};

// The notes a string plays from `start`, and the state it leaves.
std::vector<Note> Notes(std::string_view mml, MusicState start, MusicState* after = nullptr) {
  static const std::map<int, char> kLetters{{0, 'C'}, {2, 'D'}, {4, 'E'}, {5, 'F'},
                                            {7, 'G'}, {9, 'A'}, {11, 'B'}};
  MusicPlayer player;
  player.state = start;
  const MusicPlayer::Result r = player.Parse(mml);
  EXPECT_TRUE(r.complete) << mml;
  std::vector<Note> notes;
  for (const ToneSegment& s : r.segments) {
    if (s.freq == 0) continue;
    Note n{'!', -1, s.samples};
    for (int o = 0; o <= 6; ++o) {
      for (int semi = 0; semi < 12; ++semi) {
        if (NoteFrequency(o, semi) == s.freq) {
          n.octave = o;
          n.letter = kLetters.contains(semi) ? kLetters.at(semi) : '?';
        }
      }
    }
    notes.push_back(n);
  }
  if (after) *after = player.state;
  return notes;
}

std::string Letters(const std::vector<Note>& notes) {
  std::string s;
  for (const Note& n : notes) s += n.letter;
  return s;
}

// Legato at tempo 120: a quarter sounds 24000 samples.
constexpr MusicState kLegato{3, 4, 120, Articulation::Legato};

TEST(DoorCode, PhraseSpellsTheCode) {
  const std::vector<Note> notes = Notes(kDoorCodeTune, kLegato);
  ASSERT_EQ(notes.size(), 25u);
  EXPECT_EQ(Letters(notes), kDoorCode);
  EXPECT_EQ(kDoorCode, "GABBAGFACEGABBAGFACEDABBA");
}

TEST(DoorCode, OneNoteAnOctaveAboveTheRest) {
  int high = 0;
  for (const Note& n : Notes(kDoorCodeTune, kLegato)) {
    EXPECT_TRUE(n.octave == 3 || n.octave == 4) << n.letter << n.octave;
    high += n.octave == 4;
  }
  EXPECT_EQ(high, 1);
}

TEST(DoorCode, QuartersDottedQuartersAndEighths) {
  std::map<std::int64_t, int> lengths;
  for (const Note& n : Notes(kDoorCodeTune, kLegato)) ++lengths[n.samples];
  EXPECT_EQ(lengths.size(), 3u);
  EXPECT_TRUE(lengths.contains(24000));
  EXPECT_TRUE(lengths.contains(36000));
  EXPECT_TRUE(lengths.contains(12000));
}

// It names no octave, tempo or articulation: it plays where the tunes
// before it left off and leaves the octave as it found it.
TEST(DoorCode, KeepsTheMusicState) {
  EXPECT_EQ(std::string(kDoorCodeTune).find_first_of("oOtTmMnN"), std::string::npos);
  for (int octave = 0; octave <= 5; ++octave) {
    const MusicState start{octave, 16, 200, Articulation::Staccato};
    MusicState after;
    const std::vector<Note> notes = Notes(kDoorCodeTune, start, &after);
    EXPECT_EQ(after.octave, octave);
    EXPECT_EQ(after.tempo, 200);
    EXPECT_EQ(after.articulation, Articulation::Staccato);
    EXPECT_EQ(notes.front().octave, octave);
  }
}

// The band's fourth tune: a half rest, one octave down, the phrase with two
// more notes before its last one.
TEST(DoorCode, BandVariant) {
  ASSERT_TRUE(kDoorCodeBandTune.starts_with("p2<"));
  const std::vector<Note> phrase = Notes(kDoorCodeTune, kLegato);
  const std::vector<Note> variant = Notes(kDoorCodeBandTune, kLegato);
  ASSERT_EQ(variant.size(), 27u);
  const std::string letters = Letters(variant);
  EXPECT_EQ(letters.substr(0, 24), kDoorCode.substr(0, 24));
  EXPECT_EQ(letters.back(), kDoorCode.back());
  for (std::size_t i = 0; i < 24; ++i) {
    EXPECT_EQ(variant[i].octave, phrase[i].octave - 1) << i;
    EXPECT_EQ(variant[i].samples, phrase[i].samples) << i;
  }
  EXPECT_EQ(variant.back().octave, phrase.back().octave - 1);
  EXPECT_EQ(variant.back().samples, phrase.back().samples);

  MusicPlayer player;
  player.state = kLegato;
  const MusicPlayer::Result r = player.Parse(kDoorCodeBandTune);
  ASSERT_FALSE(r.segments.empty());
  EXPECT_EQ(r.segments.front().freq, 0);
  EXPECT_EQ(r.segments.front().samples, 48000);  // a half note at tempo 120
  EXPECT_EQ(player.state.octave, 2);
}

}  // namespace
}  // namespace kel
