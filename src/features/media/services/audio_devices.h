#pragma once
// The audio engine's output devices, read once per engine.
#include "features/media/services/audio_engine.h"

namespace tivro {

inline const auto audioDevicesProvider = FutureProvider<QList<AudioDeviceInfo>>(
    [](Ref ref) -> QCoro::Task<QList<AudioDeviceInfo>> {
      const std::shared_ptr<AudioEngine> engine = ref.watch(audioEngineProvider);
      QCoro::Task<QList<AudioDeviceInfo>> listing = engine->devices();
      co_return co_await std::move(listing);
    },
    {.name = "audioDevices"});

}  // namespace tivro
