#pragma once
// The first value of a future or stream holder, waited for at most `limit`: none when the holder
// fails, the time runs out, or `ref` (or the caller's `alive`) goes away meanwhile.
//
//   QCoro::Task<std::optional<QList<ContentPlaylist>>> reading =
//       FirstValue<QList<ContentPlaylist>>::within(ref, playlistsStreamProvider, 500ms, alive);
//   const std::optional<QList<ContentPlaylist>> playlists = co_await std::move(reading);
#include "platform/async/timer_source.h"
#include "platform/state/state.h"

#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

namespace tivro {

template <class T>
struct FirstValue {
  template <class P>
  static QCoro::Task<std::optional<T>> within(Ref ref, P provider, std::chrono::milliseconds limit,
                                              std::optional<ControllerBase::Guard> alive = std::nullopt) {
    using namespace std::chrono_literals;
    const std::shared_ptr<TimerSource> timers = ref.read(timerSourceProvider);
    for (std::chrono::milliseconds waited{0};; waited += 10ms) {
      const AsyncValue<T> current = ref.read(provider);
      if (const T* value = current.value()) {
        const T copy = *value;
        co_return copy;
      }
      if (current.hasError() || waited >= limit) co_return std::nullopt;
      co_await timers->sleep(10ms);
      if ((alive && !*alive) || !ref.mounted()) co_return std::nullopt;
    }
  }
};

}  // namespace tivro
