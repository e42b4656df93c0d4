/*
 * Pairs settable states with overrides of the live input providers, so that a value set on a state
 * reaches code that depends on the real provider. The states start out empty or false, and setting
 * one changes a live input only in a container that was given the overrides.
 */
#pragma once
// Settable stand-ins for the live inputs, for tests of the transport and the outputs that do
// not open a library: override with `liveInputStateOverrides()` and set the states.
#include <vector>

#include "features/live_inputs/live_inputs.h"
#include "platform/state/state.h"

namespace tivro::test {

inline const auto openPresentationState = StateProvider<OpenPresentation>([](Ref&) { return OpenPresentation{}; });
inline const auto openDeckState = StateProvider<std::optional<SlideDeck>>([](Ref&) { return std::optional<SlideDeck>(); });
inline const auto openSongSourceState = StateProvider<std::optional<Song>>([](Ref&) { return std::optional<Song>(); });
inline const auto entryArrangementIdState =
    StateProvider<std::optional<QString>>([](Ref&) { return std::optional<QString>(); });
inline const auto songCopyrightState = StateProvider<bool>([](Ref&) { return false; });
inline const auto boothAppearanceState = StateProvider<bool>([](Ref&) { return false; });

// The overrides watch their states instead of reading them once, so a state set after a provider
// was first built makes that provider compute its value again.
inline std::vector<Override> liveInputStateOverrides() {
  return {
      openPresentationProvider.overrideWith([](Ref& ref) { return ref.watch(openPresentationState); }),
      openDeckProvider.overrideWith([](Ref& ref) { return ref.watch(openDeckState); }),
      openSongSourceProvider.overrideWith([](Ref& ref) { return ref.watch(openSongSourceState); }),
      activeEntryArrangementIdProvider.overrideWith([](Ref& ref) { return ref.watch(entryArrangementIdState); }),
      songCopyrightEnabledProvider.overrideWith([](Ref& ref) { return ref.watch(songCopyrightState); }),
      boothAppearanceProvider.overrideWith([](Ref& ref) { return ref.watch(boothAppearanceState); }),
  };
}

}  // namespace tivro::test
