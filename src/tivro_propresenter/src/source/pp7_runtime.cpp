/*
 * Turns the module's result, an optional value plus a failure record, into a plain value or an
 * exception: each read function opens the module through requirePp7Runtime(), gives it an empty
 * Pp7Failure to fill, and passes both to decoded().
 */
#include "tivro_propresenter/src/source/pp7_runtime.h"

#include <stdexcept>

// Defined when the module's code is linked into the binary (tests, benchmarks).
extern "C" tivro::Pp7Runtime* tivroPp7RuntimeEntry(int interfaceVersion) __attribute__((weak));

namespace tivro {
namespace {

// The failure comes by reference because the call that makes the other argument fills it; a copy
// could be taken before that call had run. It is read when the value is empty.
template <class T>
T decoded(std::optional<T> value, const Pp7Failure& failure) {
  if (value) return std::move(*value);
  if (failure.formatError) throw PpFormatException(failure.message);
  throw std::runtime_error(failure.message.toStdString());
}

}  // namespace

RuntimeModule<Pp7Runtime>& pp7RuntimeModule() {
  static RuntimeModule<Pp7Runtime> module(kPp7RuntimeModule, &tivroPp7RuntimeEntry);
  return module;
}

Pp7Runtime& requirePp7Runtime() {
  return pp7RuntimeModule().require("ProPresenter import isn't available on this computer.");
}

PpPresentation ppReadPresentation(QByteArrayView bytes) {
  Pp7Failure failure;
  return decoded(requirePp7Runtime().presentation(bytes, failure), failure);
}

QList<PpPlaylist> ppReadPlaylistDocument(QByteArrayView bytes) {
  Pp7Failure failure;
  return decoded(requirePp7Runtime().playlistDocument(bytes, failure), failure);
}

QList<PpGroupPreset> ppReadGroups(QByteArrayView bytes) {
  Pp7Failure failure;
  return decoded(requirePp7Runtime().groups(bytes, failure), failure);
}

}  // namespace tivro
