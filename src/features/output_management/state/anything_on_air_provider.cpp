#include "features/output_management/state/anything_on_air_provider.h"

namespace tivro {

const Provider<bool> anythingOnAirProvider(
    [](Ref& ref) { return anythingOnAir(ref.watch(presentationRuntimeProvider), ref.watch(audienceLayerProvider)); },
    {.name = "anythingOnAir"});

}  // namespace tivro
