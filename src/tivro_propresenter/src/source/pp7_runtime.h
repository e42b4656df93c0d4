#pragma once
// Opening the ProPresenter 7 module (model/pp7_runtime.h) and reading through it.
#include <QByteArrayView>
#include <QList>

#include "platform/modules/runtime_module.h"
#include "tivro_propresenter/src/model/pp7_runtime.h"
#include "tivro_propresenter/src/model/pp_model.h"

namespace tivro {

RuntimeModule<Pp7Runtime>& pp7RuntimeModule();

// Throws std::runtime_error, "ProPresenter import isn't available on this computer." and the
// reason, when the module cannot be opened.
Pp7Runtime& requirePp7Runtime();

// The module's readers, as the scanner uses them: each throws PpFormatException for bytes that
// do not decode, and what requirePp7Runtime() throws.
PpPresentation ppReadPresentation(QByteArrayView bytes);
QList<PpPlaylist> ppReadPlaylistDocument(QByteArrayView bytes);
QList<PpGroupPreset> ppReadGroups(QByteArrayView bytes);

}  // namespace tivro
