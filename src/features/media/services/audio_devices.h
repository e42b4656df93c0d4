#pragma once
// The audio engine's output devices. The program has no audio engine yet, so listing fails and
// the settings show the device as unavailable; the engine fills this in.
#include "features/media/models/audio_device_info.h"
#include "platform/state/providers.h"

#include <stdexcept>

namespace tivro {

inline const auto audioDevicesProvider = FutureProvider<QList<AudioDeviceInfo>>(
    [](Ref) -> QCoro::Task<QList<AudioDeviceInfo>> {
      throw std::runtime_error("no audio engine");
      co_return {};
    },
    {.name = "audioDevices"});

}  // namespace tivro
