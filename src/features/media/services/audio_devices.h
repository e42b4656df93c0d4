#pragma once
// The audio engine's output devices, read once per engine.
#include "features/media/services/audio_engine.h"

namespace tivro {

extern const FutureProvider<QList<AudioDeviceInfo>> audioDevicesProvider;

}  // namespace tivro
