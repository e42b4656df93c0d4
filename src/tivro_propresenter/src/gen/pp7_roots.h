#pragma once
// The three kinds of ProPresenter 7 file, each one encoded root message: a presentation
// (.pro), a playlist document (a show's playlist file or a .proplaylist's "data" entry) and
// a show's group presets.
#include "tivro_propresenter/src/gen/groups.pb.h"
#include "tivro_propresenter/src/gen/pp7_decode.h"
#include "tivro_propresenter/src/gen/presentation.pb.h"
#include "tivro_propresenter/src/gen/propresenter.pb.h"

namespace tivro {

Pp7Decoded<rv::data::Presentation> decodePp7Presentation(QByteArrayView bytes);
Pp7Decoded<rv::data::PlaylistDocument> decodePp7PlaylistDocument(QByteArrayView bytes);
Pp7Decoded<rv::data::ProGroupsDocument> decodePp7GroupsDocument(QByteArrayView bytes);

}  // namespace tivro
