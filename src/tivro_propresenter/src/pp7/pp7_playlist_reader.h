#pragma once
// Reads ProPresenter 7 playlist documents (flattened to playlists with their group path) and
// the group library (named slide groups).
#include <QByteArrayView>
#include <QList>

#include "tivro_propresenter/src/model/pp_model.h"

namespace tivro {

// Both throw PpFormatException when the bytes do not decode.
QList<PpPlaylist> readPp7PlaylistDocument(QByteArrayView bytes);
QList<PpGroupPreset> readPp7Groups(QByteArrayView bytes);

}  // namespace tivro
