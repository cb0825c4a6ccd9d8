/*
 * Feeds a PulseAudio server from a SampleQueue through libpulse's threaded main loop. Open
 * connects a context, then a stream; from then on the server's requests arrive in OnWrite, which
 * pulls from the queue on the loop's thread. Callbacks run there with the loop's lock held, and
 * those that only signal wake a method waiting in Open or Await. Delay, Playing and Hold take the
 * same lock before they touch the stream. Close stops the thread first, then takes down stream,
 * context and loop.
 */
#include "platform/audio/pulse_audio.h"

#include <algorithm>
#include <cstdio>

#include "frame/backend.h"

namespace kel {
namespace {

// The server asks for this much at a time and keeps about this much
// buffered: the sound's delay, and how often the thread wakes.
constexpr double kRequest = 0.015;
constexpr double kBuffered = 0.030;
// A server that does not answer within this is none.
constexpr pa_usec_t kPatience = 3 * PA_USEC_PER_SEC;
// A question about the stream that is not answered within this tells nothing.
constexpr double kAnswer = 0.05;

}  // namespace

std::string PulseAudio::Error(const char* what) const {
  const int code = context_ ? pa_context_errno(context_) : PA_ERR_UNKNOWN;
  return std::string(what) + ": " + pa_strerror(code);
}

void PulseAudio::OnContext(pa_context*, void* self) {
  pa_threaded_mainloop_signal(static_cast<PulseAudio*>(self)->loop_, 0);
}

void PulseAudio::OnTimeout(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
  auto* me = static_cast<PulseAudio*>(self);
  me->timedOut_ = true;
  pa_threaded_mainloop_signal(me->loop_, 0);
}

void PulseAudio::OnLate(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
  auto* me = static_cast<PulseAudio*>(self);
  me->late_ = true;
  pa_threaded_mainloop_signal(me->loop_, 0);
}

void PulseAudio::OnStream(pa_stream*, void* self) {
  pa_threaded_mainloop_signal(static_cast<PulseAudio*>(self)->loop_, 0);
}

void PulseAudio::OnDone(pa_stream*, int, void* self) {
  pa_threaded_mainloop_signal(static_cast<PulseAudio*>(self)->loop_, 0);
}

// The whole request is met, since Pull fills up with silence, so an empty queue does not let the
// stream run dry. Without a free callback pa_stream_write copies the data, which is why out_ can
// be reused for the next request.
void PulseAudio::OnWrite(pa_stream* stream, std::size_t bytes, void* self) {
  auto* me = static_cast<PulseAudio*>(self);
  const std::size_t want = bytes / sizeof(std::int16_t);
  me->out_.resize(want);
  me->queue_.Pull(me->out_);
  pa_stream_write(stream, me->out_.data(), want * sizeof(std::int16_t), nullptr, 0,
                  PA_SEEK_RELATIVE);
}

bool PulseAudio::Open(std::string* error, double* chunk, std::string* about) {
  Close();
  loop_ = pa_threaded_mainloop_new();
  if (!loop_) {
    *error = "PulseAudio: no main loop";
    return false;
  }
  context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Kelmoro");
  pa_context_set_state_callback(context_, OnContext, this);
  pa_threaded_mainloop_lock(loop_);
  timedOut_ = false;
  // One deadline covers the context, the stream and the first timing together, not 3 s for each.
  pa_time_event* deadline =
      pa_context_rttime_new(context_, pa_rtclock_now() + kPatience, OnTimeout, this);
  bool ok = pa_threaded_mainloop_start(loop_) == 0 &&
            pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) == 0;
  // The wait gives up the lock and has it back on waking, so the state is read afresh each time
  // round. Between reading and waiting the lock is held, so no change can slip past unseen.
  for (;;) {
    const pa_context_state_t state = pa_context_get_state(context_);
    if (!ok || timedOut_ || state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state)) {
      ok = ok && state == PA_CONTEXT_READY;
      break;
    }
    pa_threaded_mainloop_wait(loop_);
  }
  // One channel of 16 bits makes 2 bytes a sample; the divisions by 2 further down rest on this.
  const pa_sample_spec format{PA_SAMPLE_S16NE, std::uint32_t(kSampleRate), 1};
  if (ok) {
    stream_ = pa_stream_new(context_, "Kelmoro", &format, nullptr);
    ok = stream_ != nullptr;
  }
  if (ok) {
    pa_stream_set_state_callback(stream_, OnStream, this);
    pa_stream_set_write_callback(stream_, OnWrite, this);
    pa_buffer_attr attr{};
    attr.maxlength = std::uint32_t(-1);
    // At 48000 Hz, 30 ms is 1440 samples or 2880 bytes, and the 15 ms of minreq half that. The
    // fields set to -1 are left to the server.
    attr.tlength = std::uint32_t(pa_usec_to_bytes(std::uint64_t(kBuffered * 1e6), &format));
    attr.prebuf = std::uint32_t(-1);
    attr.minreq = std::uint32_t(pa_usec_to_bytes(std::uint64_t(kRequest * 1e6), &format));
    attr.fragsize = std::uint32_t(-1);
    // ADJUST_LATENCY makes the 30 ms target take in the sink's buffer as well as the stream's. The
    // two timing flags keep the latency usable between the server's reports.
    const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING |
                                         PA_STREAM_AUTO_TIMING_UPDATE);
    ok = pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) == 0;
    for (;;) {
      const pa_stream_state_t state = pa_stream_get_state(stream_);
      if (!ok || timedOut_ || state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state)) {
        ok = ok && state == PA_STREAM_READY;
        break;
      }
      pa_threaded_mainloop_wait(loop_);
    }
  }
  // The first timing, so the delay is known from the first tune on.
  if (ok) {
    if (pa_operation* op = pa_stream_update_timing_info(stream_, OnDone, this)) {
      while (!timedOut_ && pa_operation_get_state(op) == PA_OPERATION_RUNNING) {
        pa_threaded_mainloop_wait(loop_);
      }
      pa_operation_unref(op);
    }
    ok = !timedOut_;
  }
  // Left in place, it would fire during later playback and set timedOut_, though the server had
  // answered.
  if (deadline) pa_threaded_mainloop_get_api(loop_)->time_free(deadline);
  if (!ok) {
    *error = timedOut_ ? "PulseAudio: the server does not answer" : Error("PulseAudio");
    // Close stops the loop's thread and waits for it to end, which must not be done with the lock
    // held.
    pa_threaded_mainloop_unlock(loop_);
    Close();
    return false;
  }
  // The server may grant other sizes than those asked for, so its own figures are reported: a
  // tlength of 2880 bytes is 0.03 s at 48000 Hz.
  const pa_buffer_attr* got = pa_stream_get_buffer_attr(stream_);
  const double request = got ? double(got->minreq) / 2 / kSampleRate : kRequest;
  const double buffered = got ? double(got->tlength) / 2 / kSampleRate : kBuffered;
  pa_threaded_mainloop_unlock(loop_);
  *chunk = request;
  char text[128];
  std::snprintf(text, sizeof text, "pulse 48000 Hz, request %.0f ms, buffer %.0f ms",
                request * 1000, buffered * 1000);
  *about = text;
  return true;
}

// Once the thread has stopped no callback can run, so the rest needs no lock. timedOut_ stays as
// it is, for TimedOut to tell after a failed Open.
void PulseAudio::Close() {
  if (!loop_) return;
  pa_threaded_mainloop_stop(loop_);
  if (stream_) {
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
    stream_ = nullptr;
  }
  if (context_) {
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
  }
  pa_threaded_mainloop_free(loop_);
  loop_ = nullptr;
  queue_.Clear();
}

std::uint32_t PulseAudio::QueuedBytes() const {
  return loop_ ? std::uint32_t(queue_.Size() * sizeof(std::int16_t)) : 0;
}

bool PulseAudio::Delay(double* seconds) const {
  if (!loop_) return false;
  pa_threaded_mainloop_lock(loop_);
  pa_usec_t latency = 0;
  int negative = 0;
  const bool known = pa_stream_get_latency(stream_, &latency, &negative) == 0;
  double told = (negative ? -double(latency) : double(latency)) / 1e6;
  // Before the sink reads from the stream its own delay is left out of
  // that, yet a sink that woke without us may have filled a long block
  // ahead (a null sink: 2 s); what is written now is heard after it.
  const pa_timing_info* timing = known ? pa_stream_get_timing_info(stream_) : nullptr;
  if (timing && !timing->playing && !timing->write_index_corrupt && !timing->read_index_corrupt) {
    // With 2880 bytes written but unread (30 ms at 48000 Hz) and a sink 2 s ahead, the delay
    // becomes 2.03 s, even if the reported latency is only 30 ms.
    const double buffered = double(timing->write_index - timing->read_index) / 2 / kSampleRate;
    told = std::max(told, double(timing->sink_usec) / 1e6 + buffered);
  }
  pa_threaded_mainloop_unlock(loop_);
  const std::size_t queued = queue_.Size();
  if (!known) return false;
  *seconds = told + double(queued) / kSampleRate;
  return true;
}

bool PulseAudio::Await(pa_operation* op, double seconds) {
  if (!op) return false;
  late_ = false;
  pa_time_event* deadline = pa_context_rttime_new(
      context_, pa_rtclock_now() + pa_usec_t(seconds * PA_USEC_PER_SEC), OnLate, this);
  while (!late_ && pa_operation_get_state(op) == PA_OPERATION_RUNNING) {
    pa_threaded_mainloop_wait(loop_);
  }
  const bool done = pa_operation_get_state(op) == PA_OPERATION_DONE;
  // Cancelled, the operation no longer calls OnDone should the answer come late.
  if (!done) pa_operation_cancel(op);
  pa_operation_unref(op);
  if (deadline) pa_threaded_mainloop_get_api(loop_)->time_free(deadline);
  return done;
}

bool PulseAudio::Playing(bool* playing) {
  if (!loop_) return false;
  pa_threaded_mainloop_lock(loop_);
  // Fresh figures are asked for, as the stored ones may predate the sink's first read. This can
  // hold up the caller for 50 ms; without an answer *playing is left untouched.
  bool told = Await(pa_stream_update_timing_info(stream_, OnDone, this), kAnswer);
  if (told) {
    const pa_timing_info* timing = pa_stream_get_timing_info(stream_);
    told = timing && !timing->read_index_corrupt;
    if (told) *playing = timing->playing && timing->read_index > 0;
  }
  pa_threaded_mainloop_unlock(loop_);
  return told;
}

void PulseAudio::Queue(std::span<const std::int16_t> samples) {
  if (loop_) queue_.Push(samples);
}

// Drops only what is still queued here; samples already written to the server are still heard.
void PulseAudio::Clear() { queue_.Clear(); }

void PulseAudio::Hold(bool held) {
  if (!loop_) return;
  pa_threaded_mainloop_lock(loop_);
  if (pa_operation* op = pa_stream_cork(stream_, held ? 1 : 0, nullptr, nullptr)) {
    pa_operation_unref(op);
  }
  pa_threaded_mainloop_unlock(loop_);
}

}  // namespace kel
