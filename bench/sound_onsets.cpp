// Finds each tune of a window run in a recording of the sound sink and
// prints how well the tunes keep to the game's clock.
//
//   sound_onsets RECORDING.raw ARRIVALS WINDOW.log REFERENCE.wav REFERENCE.trace
//
// RECORDING.raw: the sink's monitor, 48 kHz mono 16-bit; ARRIVALS: "WALL
// BYTES" lines, the wall clock when the recording had BYTES; WINDOW.log: the
// window's log (KELMORO_SDL_LOG) at --volume 100; REFERENCE: the same tunes
// from a headless run (--wav, --trace), sample for sample what the window
// sends. Each tune is found where its opening matches the reference's best
// near the moment the window meant it; its error is how far that lies from
// its place on the game's clock (the game's time of the tune plus the one
// offset that fits all tunes best). Prints "name value" lines.
//
//   sound_onsets --voice RECORDING.raw ARRIVALS WINDOW.log
//
// Reading aloud: for each box said while no tune plays, whether and how
// soon after its picture the voice is in the recording. A null sink's
// monitor has its samples before a sound card would play them, so the
// heard figures are the game's log's: taken from the voice, and the
// server's reported delay after that.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 48000;

std::vector<std::int16_t> ReadRaw(const char* path, std::size_t skip) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::int16_t> out;
  if (bytes.size() <= skip) return out;
  out.resize((bytes.size() - skip) / 2);
  std::memcpy(out.data(), bytes.data() + skip, out.size() * 2);
  return out;
}

// The samples of a WAV file's data chunk.
std::vector<std::int16_t> ReadWav(const char* path) {
  std::ifstream in(path, std::ios::binary);
  char head[12];
  if (!in.read(head, 12)) return {};
  std::size_t at = 12;
  for (;;) {
    char id[4];
    std::uint32_t size = 0;
    if (!in.read(id, 4) || !in.read(reinterpret_cast<char*>(&size), 4)) return {};
    at += 8;
    if (std::memcmp(id, "data", 4) == 0) break;
    in.seekg(size, std::ios::cur);
    at += size;
  }
  in.close();
  return ReadRaw(path, at);
}

struct Tune {
  double length = 0;
  double game = 0;  // the game's time at its start
  double due = 0;   // the window's real seconds at its start, as it meant it
  bool afterKey = false;
  double ref = 0;     // its start in the reference, seconds
  double onset = -1;  // found in the recording, wall seconds
  double match = 0;
  double heard = 0;  // share of its sounding stretches heard
};

struct Found {
  double at;     // recording seconds
  double match;  // normalised correlation
};

// Where the reference's snippet [from, from + n) matches the recording best
// between two recording positions.
Found Match(const std::vector<std::int16_t>& rec, const std::vector<std::int16_t>& ref,
            std::size_t from, std::size_t n, long lo, long hi) {
  lo = std::max(0L, lo);
  hi = std::min(long(rec.size()) - long(n), hi);
  double refEnergy = 0;
  for (std::size_t i = 0; i < n; ++i) refEnergy += double(ref[from + i]) * ref[from + i];
  Found best{-1, -1};
  if (refEnergy <= 0) return best;
  for (long p = lo; p <= hi; ++p) {
    double dot = 0, energy = 0;
    const std::int16_t* r = rec.data() + p;
    const std::int16_t* s = ref.data() + from;
    for (std::size_t i = 0; i < n; ++i) {
      dot += double(r[i]) * s[i];
      energy += double(r[i]) * r[i];
    }
    if (energy <= 0) continue;
    const double c = dot / std::sqrt(energy * refEnergy);
    if (c > best.match) best = {double(p) / kRate, c};
  }
  return best;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Rms(const std::vector<std::int16_t>& s, long from, long n) {
  if (from < 0 || from + n > long(s.size())) return 0;
  double e = 0;
  for (long i = from; i < from + n; ++i) e += double(s[i]) * s[i];
  return std::sqrt(e / double(n));
}

// The recording's first sample on the wall clock: data reaches the recorder
// once the sink has played it, never before.
double RecordingStart(const char* arrivals) {
  double start = 1e300;
  std::ifstream in(arrivals);
  double wall, bytes;
  while (in >> wall >> bytes) start = std::min(start, wall - bytes / 2 / kRate);
  return start;
}

// Each line of the window's log: its time, its kind and the words after.
template <class Each>
void ReadLog(const char* path, Each each) {
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    double t = 0;
    std::string kind;
    words >> t >> kind;
    each(t, kind, words, line);
  }
}

// The number after "name=" among a log line's words; -1 if it has none.
double Field(const std::string& line, const std::string& name) {
  std::istringstream words(line);
  for (std::string word; words >> word;) {
    if (word.size() > name.size() && word.compare(0, name.size() + 1, name + "=") == 0) {
      return std::atof(word.c_str() + name.size() + 1);
    }
  }
  return -1;
}

int Voice(const char* recording, const char* arrivals, const char* windowLog) {
  const std::vector<std::int16_t> rec = ReadRaw(recording, 0);
  const double recStart = RecordingStart(arrivals);
  struct Said {
    double at;         // log seconds
    double picture;    // log seconds of the first drawing after the key before it
    double told = -1;  // ms from being said to being heard, as the log tells
  };
  std::vector<Said> said;
  std::vector<std::pair<double, double>> tunes;  // log seconds, about
  double startWall = 0, key = -1;
  double drawn = -1;  // the first drawing since the last key
  ReadLog(windowLog, [&](double t, const std::string& kind, std::istringstream& words,
                         const std::string& line) {
    if (kind == "start") {
      words >> startWall;
      startWall -= t;
    } else if (kind == "key") {
      key = t;
      drawn = -1;
    } else if (kind == "draw") {
      if (drawn >= 0 || key < 0) return;
      drawn = t;
      // A box said before its picture was drawn.
      if (!said.empty() && said.back().picture < 0 && said.back().at >= key) {
        said.back().picture = t;
      }
    } else if (kind == "speak") {
      said.push_back({t, key >= 0 ? drawn : -1});
    } else if (kind == "tune") {
      const double length = Field(line, "length"), heardEnd = Field(line, "due");
      tunes.push_back({heardEnd - length, heardEnd});
    } else if (kind == "voice" && !said.empty()) {
      // "voice first sound A ms, heard B ms later": taken A after it was
      // said, heard B after that.
      double taken = 0, later = 0;
      if (std::sscanf(line.c_str(), "%*f voice first sound %lf ms, heard %lf", &taken, &later) ==
          2) {
        said.back().told = taken + later;
      }
    }
  });
  std::vector<double> after, told;
  std::size_t quiet = 0;  // said while no tune plays
  for (const Said& s : said) {
    if (s.picture < 0) continue;
    const bool overTune = std::any_of(tunes.begin(), tunes.end(), [&](const auto& tune) {
      return tune.first < s.at + 0.5 && tune.second > s.picture - 0.1;
    });
    if (overTune) continue;
    ++quiet;
    if (s.told >= 0) told.push_back((s.at - s.picture) * 1000 + s.told);
    // The first sample of the voice after the box was said.
    long i = std::max(0L, long((startWall + s.picture - recStart) * kRate));
    const long end = std::min(long(rec.size()), i + long(2 * kRate));
    while (i < end && std::abs(int(rec[std::size_t(i)])) < 500) ++i;
    if (i >= end) continue;
    after.push_back((recStart + double(i) / kRate - (startWall + s.picture)) * 1000);
  }
  std::printf("voice_boxes %zu\n", said.size());
  std::printf("voice_boxes_quiet %zu\n", quiet);
  std::printf("voice_measured %zu\n", after.size());
  std::sort(after.begin(), after.end());
  std::printf("voice_after_picture_ms_median %.1f\n", Median(after));
  std::printf("voice_after_picture_ms_worst %.1f\n", after.empty() ? -1.0 : after.back());
  std::sort(told.begin(), told.end());
  std::printf("voice_heard_ms_median %.1f\n", Median(told));
  std::printf("voice_heard_ms_worst %.1f\n", told.empty() ? -1.0 : told.back());
  return after.empty() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--voice") == 0) return Voice(argv[2], argv[3], argv[4]);
  const bool each = argc == 7 && std::strcmp(argv[6], "--each") == 0;
  if (argc != 6 && !each) {
    std::fprintf(stderr,
                 "usage: sound_onsets RECORDING.raw ARRIVALS WINDOW.log REFERENCE.wav "
                 "REFERENCE.trace [--each]\n"
                 "       sound_onsets --voice RECORDING.raw ARRIVALS WINDOW.log\n");
    return 2;
  }
  const std::vector<std::int16_t> rec = ReadRaw(argv[1], 0);
  const std::vector<std::int16_t> ref = ReadWav(argv[4]);

  const double recStart = RecordingStart(argv[2]);

  // The window's log: its tunes, the first picture and the keys.
  std::vector<Tune> tunes;
  double startWall = 0, firstFrame = -1;
  int underruns = 0, stalls = 0;
  bool key = false;
  ReadLog(argv[3], [&](double t, const std::string& kind, std::istringstream& words,
                       const std::string& line) {
    if (kind == "start") {
      words >> startWall;
      startWall -= t;
    } else if (kind == "first-frame") {
      words >> firstFrame;
    } else if (kind == "key") {
      key = true;
    } else if (kind == "underrun") {
      ++underruns;
    } else if (line.find("audio stalled") != std::string::npos) {
      ++stalls;
    } else if (kind == "tune") {
      Tune tune;
      tune.length = Field(line, "length");
      tune.game = Field(line, "game") - tune.length;
      tune.due = Field(line, "due") - tune.length;
      tune.afterKey = key;
      key = false;
      tunes.push_back(tune);
    }
  });
  // The reference's tunes in the same order.
  {
    std::ifstream in(argv[5]);
    std::size_t i = 0;
    for (std::string line; std::getline(in, line) && i < tunes.size();) {
      if (line.find("\tmusic\t") == std::string::npos) continue;
      tunes[i++].ref = std::stod(line);
    }
    tunes.resize(i);
  }
  if (tunes.empty() || rec.empty() || ref.empty() || recStart > 1e299) {
    std::printf("tunes 0\n");
    return 1;
  }

  // Each tune's opening: 40 ms from its first sound, looked for around the
  // moment the window meant it (wide at first, then around the offset the
  // tunes before showed).
  const std::size_t snippet = std::size_t(0.040 * kRate);
  std::vector<double> offsets;  // found less meant
  for (Tune& tune : tunes) {
    std::size_t from = std::size_t(std::lround(tune.ref * kRate));
    const std::size_t end = std::min(ref.size(), from + std::size_t(tune.length * kRate));
    std::size_t first = from;
    while (first < end && ref[first] == 0) ++first;
    if (first + snippet > ref.size() || first >= end) continue;
    const double lead = double(first - from) / kRate;
    const double meant = startWall + tune.due - recStart + lead;
    const double centre = meant + (offsets.empty() ? 0 : Median(offsets));
    const double reach = offsets.empty() ? 2.5 : offsets.size() < 3 ? 0.3 : 0.060;
    const Found f = Match(rec, ref, first, snippet, long((centre - reach) * kRate),
                          long((centre + reach) * kRate));
    if (f.match < 0.9) continue;
    tune.onset = recStart + f.at - lead;
    tune.match = f.match;
    offsets.push_back(f.at - meant);
    // What of the tune's sound was heard: 5 ms stretches that sound in the
    // reference and do in the recording too.
    const long at = long(std::lround((f.at - lead) * kRate));
    const long step = long(0.005 * kRate);
    int sounding = 0, heard = 0;
    for (long i = 0; long(from) + i + step <= long(end); i += step) {
      const double r = Rms(ref, long(from) + i, step);
      if (r < 300) continue;
      ++sounding;
      if (Rms(rec, at + i, step) > 0.3 * r) ++heard;
    }
    tune.heard = sounding ? double(heard) / sounding : 1;
  }

  // The one offset between the game's clock and the recording that fits
  // best; each tune's error against it.
  std::vector<double> diffs;
  for (const Tune& t : tunes) {
    if (t.onset >= 0) diffs.push_back(t.onset - (startWall + t.game));
  }
  const double offset = Median(diffs);
  std::vector<double> errors, abs;
  double worst = 0, worstAt = 0, afterKey = 0;
  int afterKeys = 0, found = 0;
  double sumX = 0, sumY = 0, sumXX = 0, sumXY = 0;
  double partly = 0;
  for (const Tune& t : tunes) {
    if (t.onset < 0) continue;
    ++found;
    const double e = t.onset - (startWall + t.game) - offset;
    if (each) {
      std::printf("each game %.3f length %.3f error_ms %+.2f match %.3f heard %.2f%s\n", t.game,
                  t.length, e * 1000, t.match, t.heard, t.afterKey ? " after-key" : "");
    }
    errors.push_back(e);
    abs.push_back(std::fabs(e));
    if (std::fabs(e) > std::fabs(worst)) {
      worst = e;
      worstAt = t.game;
    }
    if (t.afterKey) {
      ++afterKeys;
      if (std::fabs(e) > std::fabs(afterKey)) afterKey = e;
    }
    sumX += t.game;
    sumY += e;
    sumXX += t.game * t.game;
    sumXY += t.game * e;
    if (t.heard < 0.95) partly += 1;
  }
  const double n = double(found);
  const double slope =
      found > 2 ? (n * sumXY - sumX * sumY) / std::max(1e-12, n * sumXX - sumX * sumX) : 0;
  double span = 0;
  for (const Tune& t : tunes) {
    if (t.onset >= 0) span = std::max(span, t.game - tunes.front().game);
  }
  const Tune& first = tunes.front();
  std::printf("tunes %zu\n", tunes.size());
  std::printf("found %d\n", found);
  const bool firstFound = first.onset >= 0 && firstFrame > 0;
  std::printf("first_tune_found %d\n", firstFound ? 1 : 0);
  std::printf("first_tune_after_picture_ms %.1f\n",
              firstFound ? (first.onset - firstFrame) * 1000 : -1.0);
  std::printf("first_tune_heard %.2f\n", first.onset >= 0 ? first.heard : 0.0);
  std::printf("error_median_ms %.2f\n", Median(abs) * 1000);
  std::printf("error_max_ms %.2f\n", std::fabs(worst) * 1000);
  std::printf("error_max_at_game_s %.2f\n", worstAt);
  std::printf("error_after_key_ms %.2f\n", afterKeys ? std::fabs(afterKey) * 1000 : -1.0);
  std::printf("drift_ms %.2f\n", slope * span * 1000);
  std::printf("span_s %.1f\n", span);
  std::printf("tunes_partly_heard %.0f\n", partly);
  for (std::size_t i = 0; i < tunes.size() && i < 2; ++i) {
    std::printf("tune%zu_heard %.2f\n", i + 1, tunes[i].onset >= 0 ? tunes[i].heard : 0.0);
  }
  std::printf("log_underruns %d\n", underruns);
  std::printf("log_stalls %d\n", stalls);
  return 0;
}
