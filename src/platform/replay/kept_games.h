// The kept games: up to nine recordings in the state folder, one for each
// child at the computer, listed newest first with where each stands.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kel {

inline constexpr int kKeptGames = 9;

// What a recording tells about its game without playing it.
struct KeptGameInfo {
  bool anyKey = false;  // a game with no key pressed is not kept
  std::string room;     // the last room entered, as the trace names it; "" unknown
  double played = 0;    // seconds: the waits for keys the recording holds
};
KeptGameInfo ReadKeptGameInfo(std::string_view recording);

struct KeptGame {
  int number = 0;         // 1 to 9: its file and its digit on the list
  std::string path;       // the recording
  std::string name;       // given on the list; "" when none
  std::string room;       // see KeptGameInfo
  double played = 0;      // seconds
  double lastPlayed = 0;  // seconds since the epoch, when it was last written
  bool finished = false;  // played to its end: not to go on with
  bool busy = false;      // being played in another window right now
};

// The game a new one takes the place of: a free number first, else a
// finished game, else the one played longest ago; a game being played
// elsewhere never gives way. 0 when none can.
int GivesWay(const std::vector<KeptGame>& games);

// By its number ("3") or its name (any case); nullptr when none is.
const KeptGame* FindKeptGame(const std::vector<KeptGame>& games, std::string_view numberOrName);

// The lock a window holds on the game it plays: an exclusive flock on a
// file beside it, gone with the process however it ends.
class GameLock {
 public:
  // Nullptr when another process (or another open of the same file) holds
  // it, or the lock file cannot be made (*error says which).
  static std::unique_ptr<GameLock> Take(const std::string& path, bool* busy, std::string* error);
  ~GameLock();
  GameLock(const GameLock&) = delete;
  GameLock& operator=(const GameLock&) = delete;

 private:
  explicit GameLock(int fd) : fd_(fd) {}
  int fd_;
};

class KeptGames {
 public:
  // Games kept in `folder` ("" keeps none).
  explicit KeptGames(std::string folder) : folder_(std::move(folder)) {}
  const std::string& Folder() const { return folder_; }

  std::string RecordingPath(int number) const;
  std::string LockPath(int number) const;

  // Newest first; numbers without a recording, or with one without a key,
  // are left out unless another window holds their lock (a game just
  // begun there). `busy` is found by looking at each game's lock.
  std::vector<KeptGame> List() const;

  // The files of an earlier version (autosave.keys, autosave.prev.keys and
  // finished.keys) become kept games, each keeping its time; one that finds
  // no free number stays where it is. False with *error when a move failed.
  bool TakeOverOldFiles(std::string* error) const;

  // A new game begins at `number`: the name and the finished mark of the
  // game before go (the recording is written over by the caller).
  bool Clear(int number, std::string* error) const;
  bool Name(int number, std::string_view name, std::string* error) const;
  bool MarkFinished(int number, std::string* error) const;

 private:
  std::string File(int number, std::string_view ending) const;
  std::string folder_;
};

}  // namespace kel
