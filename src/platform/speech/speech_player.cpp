/*
 * Synthesizes speech on a worker thread and hands the samples to the sound device. Say and Follow
 * queue texts, Work makes them into samples one text at a time, and Take removes those from the
 * front of ready_. mutex_ guards what the threads share, and a change of wanted_ outdates the text
 * in the making.
 */
#include "platform/speech/speech_player.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/speech/speech_synth.h"

namespace kel {
namespace {

double Steady() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// worker_ is declared last in the class, so the members Work uses exist before the thread starts.
SpeechPlayer::SpeechPlayer(std::function<double()> clock)
    : clock_(clock ? std::move(clock) : Steady), worker_([this] { Work(); }) {}

SpeechPlayer::~SpeechPlayer() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
    // Makes the sink refuse its next piece, so join need not wait for a long text to finish.
    ++wanted_;
  }
  wake_.notify_one();
  worker_.join();
}

void SpeechPlayer::Say(Voice voice, std::string_view utf8) {
  {
    std::lock_guard lock(mutex_);
    ++wanted_;
    jobs_.assign(1, {voice, std::string(utf8)});
    ready_.clear();
    saidAt_ = clock_();
    firstSound_ = -1;
  }
  wake_.notify_one();
}

void SpeechPlayer::Follow(Voice voice, std::string_view utf8) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back({voice, std::string(utf8)});
  }
  wake_.notify_one();
}

void SpeechPlayer::Hush() {
  std::lock_guard lock(mutex_);
  ++wanted_;
  jobs_.clear();
  ready_.clear();
}

std::size_t SpeechPlayer::Take(std::span<std::int16_t> out) {
  std::lock_guard lock(mutex_);
  const std::size_t n = std::min(out.size(), ready_.size());
  if (n > 0 && firstSound_ < 0) firstSound_ = clock_() - saidAt_;
  std::copy_n(ready_.begin(), n, out.begin());
  ready_.erase(ready_.begin(), ready_.begin() + std::ptrdiff_t(n));
  return n;
}

bool SpeechPlayer::Quiet() {
  std::lock_guard lock(mutex_);
  // making_ covers the time when a text has left jobs_ but has no samples yet.
  return jobs_.empty() && !making_ && ready_.empty();
}

double SpeechPlayer::FirstSoundAfter() {
  std::lock_guard lock(mutex_);
  return firstSound_;
}

void SpeechPlayer::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return quit_ || !jobs_.empty(); });
    if (quit_) return;
    const Job job = std::move(jobs_.front());
    jobs_.pop_front();
    making_ = true;
    // Read under the same lock as the job, so any later Say or Hush makes the two differ.
    const std::uint64_t mine = wanted_;
    const Voice voice = job.voice;
    const std::string& text = job.text;
    // Synthesis runs unlocked, so Take need not wait for it.
    lock.unlock();
    SynthesizeInto(voice, text, [&](std::span<const std::int16_t> part) {
      std::lock_guard hold(mutex_);
      if (wanted_ != mine) return false;  // hushed, or a newer text
      ready_.insert(ready_.end(), part.begin(), part.end());
      return true;
    });
    lock.lock();
    making_ = false;
  }
}

}  // namespace kel
