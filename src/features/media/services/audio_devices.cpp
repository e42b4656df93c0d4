/*
 * Lists the engine's output devices; because the engine is watched, a replaced engine leads to a
 * fresh listing.
 */
#include "features/media/services/audio_devices.h"

namespace tivro {

const FutureProvider<QList<AudioDeviceInfo>> audioDevicesProvider(
    [](Ref ref) -> QCoro::Task<QList<AudioDeviceInfo>> {
      const std::shared_ptr<AudioEngine> engine = ref.watch(audioEngineProvider);
      QCoro::Task<QList<AudioDeviceInfo>> listing = engine->devices();
      co_return co_await std::move(listing);
    },
    {.name = "audioDevices"});

}  // namespace tivro
