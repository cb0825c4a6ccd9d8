// The sound device on a desktop's sound server (PulseAudio, or PipeWire's
// PulseAudio service), spoken to with libpulse: the server asks for sound a
// buffer at a time, fewer times a second than through SDL, and what we have
// not queued is filled with silence so its clock never stops.
#pragma once

#include <pulse/pulseaudio.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/sample_queue.h"
#include "platform/audio/sound_path.h"

namespace kel {

class PulseAudio : public SoundDevice {
 public:
  // The server takes its sound from `queue`.
  explicit PulseAudio(SampleQueue& queue) : queue_(queue) {}
  ~PulseAudio() override { Close(); }

  bool Open(std::string* error, double* chunk, std::string* about) override;
  void Close() override;
  std::uint32_t QueuedBytes() const override;
  void Queue(std::span<const std::int16_t> samples) override;
  void Clear() override;
  void Hold(bool held) override;
  // The last Open found a server that did not answer in time.
  bool TimedOut() const { return timedOut_; }
  // The server's own buffer, as it tells (and interpolates), and our queue.
  bool Delay(double* seconds) const override;
  // The sink has read from the stream: asked of the server (a sink that
  // sleeps takes our first buffer and reads it only once awake). False when
  // the server does not answer within a moment.
  bool Playing(bool* playing) override;

 private:
  static void OnContext(pa_context* context, void* self);
  static void OnTimeout(pa_mainloop_api* api, pa_time_event* event, const struct timeval* tv,
                        void* self);
  static void OnLate(pa_mainloop_api* api, pa_time_event* event, const struct timeval* tv,
                     void* self);
  static void OnStream(pa_stream* stream, void* self);
  static void OnDone(pa_stream* stream, int success, void* self);
  static void OnWrite(pa_stream* stream, std::size_t bytes, void* self);
  // With the loop locked: the error of the context, or `what` failing.
  std::string Error(const char* what) const;
  // With the loop locked: waits for `op` (unreferenced here) up to
  // `seconds`; false when it did not finish.
  bool Await(pa_operation* op, double seconds);

  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  bool timedOut_ = false;
  bool late_ = false;  // Await's deadline passed
  SampleQueue& queue_;
  std::vector<std::int16_t> out_;  // the server's thread's
};

}  // namespace kel
