/*
 * Turns decoded playlist and group documents into plain model values. Bytes go through the bounded
 * decoder first, and a fault there is rethrown as a PpFormatException carrying its description. A
 * playlist document is then flattened: walk visits the tree of folders and emits one PpPlaylist
 * per real playlist, with item converting its entries. The results copy what they need, so they
 * outlive the decoded message.
 */
#include "tivro_propresenter/src/pp7/pp7_playlist_reader.h"

#include "tivro_propresenter/src/gen/pp7_roots.h"
#include "tivro_propresenter/src/pp7/pp7_presentation_reader.h"

namespace tivro {

namespace pb = rv::data;

namespace {

PpPlaylistItem item(const pb::PlaylistItem& entry) {
  const QString name = pp7Text(entry.name());
  if (entry.has_header()) {
    PpHeaderItem header{name, std::nullopt};
    // A header without a colour keeps none, which stays distinct from black.
    if (entry.header().has_color()) header.color = argbOf(entry.header().color());
    return header;
  }
  if (entry.has_presentation()) {
    PpPresentationItem presentation{name, mediaRefOf(entry.presentation().documentpath()), std::nullopt};
    // An empty arrangement id counts as no arrangement chosen.
    if (!entry.presentation().arrangement().string().empty()) {
      presentation.arrangement = pp7Text(entry.presentation().arrangement().string());
    }
    return presentation;
  }
  QString description = QStringLiteral("placeholder");
  // An entry of no known sort still becomes a placeholder, so the list keeps its length and order.
  if (entry.has_cue()) {
    description = QStringLiteral("media cue");
  } else if (entry.has_planningcenter()) {
    description = QStringLiteral("Planning Center");
  }
  return PpOtherItem{name, description};
}

// Depth first with an explicit stack: a deep tree of folders costs memory, not the call stack.
void walk(const pb::Playlist& root, QList<PpPlaylist>& out) {
  struct Pending {
    // Points into the decoded message, which must stay alive and unchanged during the walk.
    const pb::Playlist* node;
    QStringList path;
  };
  QList<Pending> stack{{&root, {}}};
  while (!stack.isEmpty()) {
    Pending pending = stack.takeLast();
    const pb::Playlist& node = *pending.node;
    // Skips the node and anything below it.
    if (node.type() == pb::Playlist::TYPE_SMART) continue;
    // A node holding child playlists is a folder whatever its type: an exported playlist is a
    // playlist-typed root named "PLAYLIST" around the playlist itself.
    if (node.has_playlists() || (!node.has_items() && node.type() != pb::Playlist::TYPE_PLAYLIST)) {
      QStringList path = pending.path;
      // Only group nodes add to the path, so the wrapper around an exported playlist leaves no
      // trace in groupPath.
      if (node.type() == pb::Playlist::TYPE_GROUP) path << pp7Text(node.name());
      const auto& children = node.playlists().playlists();
      // Pushed last to first because the stack pops from its end: children A, B, C come out as A,
      // B, C, each with its subtree finished before the next.
      for (int i = children.size() - 1; i >= 0; --i) stack.push_back({&children.Get(i), path});
      continue;
    }
    // Reached by a node with items, or by one typed as a playlist that has none, which is kept as
    // an empty playlist.
    PpPlaylist playlist;
    playlist.uuid = pp7Text(node.uuid().string());
    playlist.name = pp7Text(node.name());
    playlist.groupPath = pending.path;
    for (const pb::PlaylistItem& entry : node.items().items()) playlist.items << item(entry);
    // The node is encoded again on its own, so the hash follows this playlist's content and not
    // its siblings or enclosing folders.
    std::string own;
    node.SerializeToString(&own);
    playlist.sha1 = ppSha1Hex(QByteArrayView(own.data(), qsizetype(own.size())));
    out << playlist;
  }
}

}  // namespace

QList<PpPlaylist> readPp7PlaylistDocument(QByteArrayView bytes) {
  const Pp7Decoded<pb::PlaylistDocument> decoded = decodePp7PlaylistDocument(bytes);
  if (decoded.error) {
    throw PpFormatException(QStringLiteral("Not a ProPresenter 7 playlist (") + decoded.error->description() +
                            QLatin1Char(')'));
  }
  QList<PpPlaylist> out;
  // A document of another type is well-formed but yields an empty list, not an error.
  if (decoded.message.type() != pb::PlaylistDocument::TYPE_PRESENTATION) return out;
  walk(decoded.message.rootnode(), out);
  return out;
}

QList<PpGroupPreset> readPp7Groups(QByteArrayView bytes) {
  const Pp7Decoded<pb::ProGroupsDocument> decoded = decodePp7GroupsDocument(bytes);
  if (decoded.error) {
    throw PpFormatException(QStringLiteral("Not a ProPresenter groups file (") + decoded.error->description() +
                            QLatin1Char(')'));
  }
  QList<PpGroupPreset> out;
  for (const pb::Group& group : decoded.message.groups()) {
    const QString name = pp7Text(group.name());
    // Blank names are dropped; repeated names are kept, in file order.
    if (!ppIsBlank(name)) out << PpGroupPreset{name};
  }
  return out;
}

}  // namespace tivro
