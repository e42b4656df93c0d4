#pragma once
// The state container in one include: ProviderContainer, the provider kinds, Ref,
// StateController and AsyncValue. See provider_container.h and providers.h for usage.
#include "platform/state/async_value.h"
#include "platform/state/provider_container.h"
#include "platform/state/providers.h"
#include "platform/state/ref.h"
#include "platform/state/state_controller.h"
