/*
 * Writes presentations first and playlists second, because a playlist entry needs the stored id of
 * the presentation it shows. The run gathers the chosen presentations, maps each one and creates,
 * updates or leaves it, then notes the outcome under the scanned object's address. Playlist
 * filling looks up ids and arrangements there. A presentation and its deck share one transaction,
 * and so do all the steps of rebuilding an existing playlist. Counts, warnings, new presets and
 * media jobs gather in one result; the media files themselves aren't copied here.
 */
#include "features/propresenter_import/services/pp_import_writer.h"

#include <QHash>

#include "tivro_propresenter/src/source/pp_media_resolver.h"

namespace tivro {
namespace {

// What one run remembers of a scanned presentation: the stored (or existing) presentation and
// how ProPresenter's arrangement ids map onto its song's arrangements.
struct PpImported {
  // Its id is what playlist entries are given, whether the presentation was just written or was
  // left alone.
  ContentPresentation presentation;
  QHash<QString, QString> arrangementIds;
};

// The group path goes into the name: groups "2024" and "Easter" with playlist "Sunday" give "2024
// / Easter / Sunday". Without groups the name stays as it is.
QString ppJoinedPlaylistName(const PpPlaylist& playlist) {
  QStringList parts = playlist.groupPath;
  parts << playlist.name;
  return parts.join(QStringLiteral(" / "));
}

// For comparing only, never for storing: " Worship " and "worship" both become "worship".
QString ppFoldedName(const QString& name) { return ppTrimmed(name).toLower(); }

// Used for new and existing presentations alike; the deck id decides which deck is written. The
// arguments are taken by value so that the coroutine owns them while it is suspended.
QCoro::Task<> ppWriteDeck(SqlSlidesRepository slides, QString deckId, QString title, QList<Slide> mapped) {
  SlideDeck deck;
  deck.id = deckId;
  deck.name = title;
  deck.slides = std::move(mapped);
  deck.updatedAt = slideNowMs();
  co_await slides.upsertDeck(std::move(deck));
}

// A new presentation and its slides are written together: a failure between them must not
// leave an empty presentation behind.
QCoro::Task<ContentPresentation> ppCreateInTransaction(SqlExecutor tx, SqlContentRepository content,
                                                       SqlSlidesRepository slides, NewPresentation fresh,
                                                       QList<Slide> mapped) {
  // Read before fresh is moved away in the next statement. The deck has to come second because its
  // id is only known from the stored presentation.
  const QString title = fresh.title;
  const ContentPresentation stored = co_await content.inTransaction(tx).createPresentation(std::move(fresh));
  co_await ppWriteDeck(slides.inTransaction(tx), stored.deckId, title, std::move(mapped));
  co_return stored;
}

// The deck goes first because updated is moved into the last call; its deck id and title must be
// read before that. Both repositories are bound to tx, so an error in either write undoes both.
QCoro::Task<> ppUpdateInTransaction(SqlExecutor tx, SqlContentRepository content, SqlSlidesRepository slides,
                                    ContentPresentation updated, QList<Slide> mapped) {
  const SqlSlidesRepository inSlides = slides.inTransaction(tx);
  const SqlContentRepository inContent = content.inTransaction(tx);
  co_await ppWriteDeck(inSlides, updated.deckId, updated.title, std::move(mapped));
  co_await inContent.updatePresentation(std::move(updated));
}

// Serves a single run: the result, the caches and the cancelled flag are never reset.
class PpImportWriter {
 public:
  // An empty isCancelled is allowed and means the run can't be cancelled.
  PpImportWriter(PpImportPlan plan, SqlContentRepository content, QSet<QString> inUse, std::function<bool()> isCancelled,
                 std::vector<SongSectionPreset> presets, SqlSlidesRepository slides)
      : plan_(std::move(plan)),
        content_(std::move(content)),
        slides_(std::move(slides)),
        presets_(std::move(presets)),
        inUse_(std::move(inUse)),
        isCancelled_(std::move(isCancelled)) {}

  QCoro::Task<PpTextImportResult> run() {
    const PpScan& scan = plan_.scan;
    result_.warnings = scan.warnings;
    // Takes each presentation's own warnings out of the scan's list, one copy per warning.
    // Otherwise the result would also carry those of presentations this run doesn't write;
    // presentation() adds the mapped warnings of those it stores.
    for (const PpScannedPresentationPtr& scanned : scan.presentations) {
      for (const PpWarning& own : scanned->presentation.warnings) removeOne(result_.warnings, own);
    }

    // Pointers into plan_.scan, which stays unchanged for the whole run.
    QList<const PpPlaylist*> playlists;
    for (const PpPlaylist& playlist : scan.playlists) {
      if (plan_.playlists.contains(playlist.uuid)) playlists << &playlist;
    }
    QList<PpScannedPresentationPtr> toWrite;
    QSet<const PpScannedPresentation*> queued;
    // Keeps the first position of a presentation and drops repeats, so one that is in a chosen
    // library and in two playlists is written once. A null pointer, for an item without a scanned
    // presentation, is ignored here and reported when the playlist is filled.
    const auto queue = [&](const PpScannedPresentationPtr& scanned) {
      if (!scanned || queued.contains(scanned.get())) return;
      queued.insert(scanned.get());
      toWrite << scanned;
    };
    for (const PpScannedPresentationPtr& scanned : scan.presentations) {
      if (plan_.libraries.contains(scanned->library)) queue(scanned);
    }
    // A chosen playlist pulls in its presentations even when their library wasn't chosen, since
    // its entries couldn't be made without them.
    for (const PpPlaylist* playlist : playlists) {
      for (const PpPlaylistItem& item : playlist->items) {
        if (const auto* presentation = std::get_if<PpPresentationItem>(&item)) queue(scan.presentationFor(*presentation));
      }
    }

    for (const PpScannedPresentationPtr& scanned : toWrite) {
      // Stopping here also skips every playlist, because the flag stays set for the second loop.
      // What was already written stays and remains counted.
      if (cancelledNow()) break;
      PpImported imported = co_await presentation(*scanned);
      imported_.insert(scanned.get(), std::move(imported));
    }
    for (const PpPlaylist* playlist : playlists) {
      if (cancelledNow()) break;
      // The loop variable hides the method of the same name, hence the explicit this.
      co_await this->playlist(*playlist);
    }
    result_.cancelled = cancelled_;
    co_return result_;
  }

 private:
  // Removes one match, searching from the end: taking A from [A, B, A] leaves [A, B]. An equal
  // warning with another source therefore survives.
  static void removeOne(QList<PpWarning>& warnings, const PpWarning& warning) {
    for (qsizetype i = warnings.size() - 1; i >= 0; --i) {
      const PpWarning& w = warnings[i];
      if (w.kind == warning.kind && w.subject == warning.subject && w.detail == warning.detail) {
        warnings.removeAt(i);
        return;
      }
    }
  }

  // Asked before each presentation and playlist; once true it stays true unasked.
  bool cancelledNow() {
    if (!cancelled_ && isCancelled_ && isCancelled_()) cancelled_ = true;
    return cancelled_;
  }

  // Under this policy nothing is looked up by external id, so every item is created anew.
  bool keepBoth() const { return plan_.duplicatePolicy == PpDuplicatePolicy::keepBoth; }

  QCoro::Task<PpImported> presentation(const PpScannedPresentation& scanned) {
    const QString title = scanned.title();
    MappedPresentation mapped = mapPpPresentation(scanned.presentation, presets_, title);
    std::optional<ContentPresentation> existing;
    if (!keepBoth()) existing = co_await content_.findPresentationByExternalId(mapped.externalId);
    // The in-use warning is given for the update policy alone; with skip the presentation would
    // have stayed untouched anyway.
    const bool inUse = existing && inUse_.contains(existing->id);
    if (inUse && plan_.duplicatePolicy == PpDuplicatePolicy::update)
      result_.warnings << PpWarning{PpWarningKind::inUse, title, QString()};

    ContentPresentation stored;
    if (!existing) {
      NewPresentation fresh;
      fresh.title = mapped.title;
      fresh.libraryId = co_await libraryId(scanned.library);
      fresh.type = mapped.type;
      fresh.transition = mapped.transition;
      fresh.song = mapped.song;
      // A copy made under keepBoth gets no external id, so a later update or skip run doesn't find
      // it by that id.
      if (!keepBoth()) fresh.externalId = mapped.externalId;
      const SqlContentRepository content = content_;
      const SqlSlidesRepository slides = slides_;
      const QList<Slide> deckSlides = mapped.slides;
      // The lambda isn't a coroutine; it returns the task of one that takes its arguments by
      // value. The task therefore holds its own copies and doesn't depend on the captures while it
      // waits for the database.
      const std::function<QCoro::Task<ContentPresentation>(SqlExecutor&)> body = [content, slides, fresh,
                                                                                  deckSlides](SqlExecutor& tx) {
        return ppCreateInTransaction(tx, content, slides, fresh, deckSlides);
      };
      stored = co_await content_.scope().db->transaction(body);
      ++result_.created;
    } else if (plan_.duplicatePolicy != PpDuplicatePolicy::skip && !inUse) {
      // The library isn't among the changes, even if the scan names a different one. The copy is
      // made from the existing presentation, and its deck id decides where the new slides go.
      ContentPresentationChanges changes;
      changes.title = mapped.title;
      changes.type = mapped.type;
      changes.transition = mapped.transition;
      changes.song = mapped.song;
      // Set exactly when the mapped presentation has no song, so that the update asks for the old
      // song to go instead of merely not supplying a new one.
      changes.clearSong = !mapped.song.has_value();
      stored = existing->copyWith(changes);
      const SqlContentRepository content = content_;
      const SqlSlidesRepository slides = slides_;
      const ContentPresentation updated = stored;
      const QList<Slide> deckSlides = mapped.slides;
      const std::function<QCoro::Task<void>(SqlExecutor&)> body = [content, slides, updated,
                                                                   deckSlides](SqlExecutor& tx) {
        return ppUpdateInTransaction(tx, content, slides, updated, deckSlides);
      };
      co_await content_.scope().db->transaction(body);
      ++result_.updated;
    } else {
      // Reached with the skip policy or when the presentation is in use. It adds no counts, mapped
      // warnings, media jobs or presets, but still returns an entry so that playlists can refer to
      // the existing presentation.
      co_return PpImported{*existing, arrangementsByName(*existing, scanned.presentation)};
    }

    if (stored.type == PresentationType::song) ++result_.songs;
    result_.warnings << mapped.warnings;
    // A job is queued even when its file wasn't found, after a warning. The media step needs it to
    // take the element without a file off its slide. Without a resolver all media of the
    // presentation counts as missing.
    for (const PendingMedia& pending : mapped.media) {
      std::optional<PpMediaFile> file;
      if (scanned.resolver) file = scanned.resolver->resolve(pending.media);
      if (!file) result_.warnings << PpWarning{PpWarningKind::mediaMissing, title, pending.media.basename()};
      result_.mediaJobs << PendingMediaJob{stored.deckId, pending, file};
    }
    addPresets(mapped);
    co_return PpImported{stored, mapped.arrangementIds};
  }

  // A presentation left as it was keeps its own arrangements; playlist items find them by name.
  static QHash<QString, QString> arrangementsByName(const ContentPresentation& existing, const PpPresentation& read) {
    // Of two stored arrangements whose names differ only in case, the later one wins, because
    // insert replaces the value.
    QHash<QString, QString> byName;
    if (existing.song) {
      for (const SongArrangement& arrangement : existing.song->arrangements) byName.insert(arrangement.name.toLower(), arrangement.id);
    }
    // An arrangement without a stored namesake gets no entry here; a playlist item asking for it
    // is then added without an arrangement.
    QHash<QString, QString> out;
    for (const PpArrangement& arrangement : read.arrangements) {
      if (const auto found = byName.constFind(ppFoldedName(arrangement.name)); found != byName.constEnd())
        out.insert(arrangement.uuid, *found);
    }
    return out;
  }

  QCoro::Task<QString> libraryId(QString name) {
    // The cache is keyed by the exact name, so each spelling reads the libraries at most once.
    // After "Songs" was created, "songs" misses the cache, but the fresh list contains the new
    // library and the folded comparison finds it.
    if (const auto known = libraryIds_.constFind(name); known != libraryIds_.constEnd()) co_return *known;
    const QList<ContentLibrary> libraries = co_await content_.getLibraries();
    std::optional<QString> id;
    for (const ContentLibrary& library : libraries) {
      if (ppFoldedName(library.name) == ppFoldedName(name)) {
        id = library.id;
        break;
      }
    }
    if (!id) {
      const ContentLibrary created = co_await content_.createLibrary(name);
      id = created.id;
    }
    libraryIds_.insert(name, *id);
    co_return *id;
  }

  // A name is skipped if it matches, ignoring case, a preset in force or one gathered earlier in
  // this run. With "Chorus" in force, "CHORUS" adds nothing.
  void addPresets(const MappedPresentation& mapped) {
    const auto taken = [](const std::vector<SongSectionPreset>& presets, const QString& name) {
      for (const SongSectionPreset& preset : presets) {
        if (preset.name.compare(name, Qt::CaseInsensitive) == 0) return true;
      }
      return false;
    };
    for (const QString& name : mapped.unmatchedSectionNames) {
      if (taken(presets_, name) || taken(result_.newPresets, name)) continue;
      // Takes the colour of the first song section with exactly this name; the default stays if
      // there is no song or no such section.
      quint32 color = kPpDefaultGroupColor;
      if (mapped.song) {
        for (const SongSection& section : mapped.song->sections) {
          if (section.name == name) {
            color = quint32(section.color);
            break;
          }
        }
      }
      result_.newPresets.push_back(SongSectionPreset{name, color});
    }
  }

  QCoro::Task<> playlist(const PpPlaylist& playlist) {
    const QString externalId = ppExternalId(playlist);
    const QString name = ppJoinedPlaylistName(playlist);
    std::optional<ContentPlaylist> existing;
    if (!keepBoth()) existing = co_await content_.findPlaylistByExternalId(externalId);
    // Stands before the in-use check, so a playlist that is skipped by policy gives no warning
    // even while it is in use.
    if (existing && plan_.duplicatePolicy == PpDuplicatePolicy::skip) co_return;
    if (existing && inUse_.contains(existing->id)) {
      result_.warnings << PpWarning{PpWarningKind::inUse, name, QString()};
      co_return;
    }
    ++result_.playlists;
    if (!existing) {
      std::optional<QString> storedId;
      // Left empty under keepBoth, as with presentations, so the copy isn't tied to its source.
      if (!keepBoth()) storedId = externalId;
      const ContentPlaylist created = co_await content_.createPlaylist(name, storedId);
      co_await fillPlaylist(content_, created.id, playlist);
      co_return;
    }
    // Rename, emptying and refilling happen together or not at all: a failure in between must
    // not leave the user's playlist half rebuilt.
    const ContentPlaylist target = *existing;
    // Capturing this and the playlist by reference holds because the transaction is awaited right
    // here: the writer lives until run() ends, and the playlist lies inside plan_.
    const std::function<QCoro::Task<void>(SqlExecutor&)> body = [this, target, name, &playlist](SqlExecutor& tx) {
      return rebuildPlaylist(content_.inTransaction(tx), target, name, playlist);
    };
    co_await content_.scope().db->transaction(body);
  }

  // All calls must go through the content passed in, which is bound to the transaction; content_
  // would write outside it. The old entries are all removed before the new ones are added, so the
  // result follows the scanned order alone.
  QCoro::Task<> rebuildPlaylist(SqlContentRepository content, ContentPlaylist target, QString name, const PpPlaylist& playlist) {
    if (target.name != name) co_await content.renamePlaylist(target.id, name);
    const QList<ContentPlaylistEntryRecord> entries = co_await content.getEntriesForPlaylist(target.id);
    for (const ContentPlaylistEntryRecord& record : entries) co_await content.removePlaylistEntry(record.entry.id);
    co_await fillPlaylist(content, target.id, playlist);
  }

  QCoro::Task<> fillPlaylist(SqlContentRepository content, QString playlistId, const PpPlaylist& playlist) {
    for (const PpPlaylistItem& item : playlist.items) {
      if (const auto* header = std::get_if<PpHeaderItem>(&item)) {
        std::optional<qint64> color;
        if (header->color) color = qint64(*header->color);
        co_await content.addHeaderToPlaylist(playlistId, header->name, color);
      } else if (const auto* presentation = std::get_if<PpPresentationItem>(&item)) {
        const PpScannedPresentationPtr scanned = plan_.scan.presentationFor(*presentation);
        // Both a null pointer and a missing entry end up as constEnd. Since run() queues every
        // presentation it can find for a chosen playlist, and fills none once cancelled, this
        // happens for items the scan has no presentation for.
        const auto imported = scanned ? imported_.constFind(scanned.get()) : imported_.constEnd();
        if (imported == imported_.constEnd()) {
          result_.warnings << PpWarning{PpWarningKind::unreadable, presentation->name,
                                        QStringLiteral("its presentation isn't in this import (playlist ") + playlist.name +
                                            QLatin1Char(')')};
          continue;
        }
        // Copied out so that the iterator into imported_ isn't needed across the awaits below.
        const QString presentationId = imported->presentation.id;
        const QHash<QString, QString> arrangements = imported->arrangementIds;
        const ContentPlaylistEntry entry = co_await content.addPresentationToPlaylist(playlistId, presentationId);
        // An arrangement id that isn't known leaves the entry in place without an arrangement and
        // gives no warning.
        if (presentation->arrangement) {
          if (const auto found = arrangements.constFind(*presentation->arrangement); found != arrangements.constEnd())
            co_await content.setPlaylistEntryArrangement(entry.id, *found);
        }
      } else if (const auto* other = std::get_if<PpOtherItem>(&item)) {
        // Such an item leaves no entry, so the items after it move up by one place.
        result_.warnings << PpWarning{PpWarningKind::unsupportedAction, other->name, other->description};
      }
    }
  }

  // Must stay unchanged during the run: the keys of imported_ and the playlist pointers refer to
  // objects it keeps alive.
  PpImportPlan plan_;
  SqlContentRepository content_;
  SqlSlidesRepository slides_;
  std::vector<SongSectionPreset> presets_;
  // Holds presentation and playlist ids together; both kinds are checked against it.
  QSet<QString> inUse_;
  std::function<bool()> isCancelled_;
  QHash<QString, QString> libraryIds_;
  // Filled completely before the first playlist is written.
  QHash<const PpScannedPresentation*, PpImported> imported_;
  PpTextImportResult result_;
  bool cancelled_ = false;
};

}  // namespace

QCoro::Task<PpTextImportResult> writePpTextImport(PpImportPlan plan, SqlContentRepository content, QSet<QString> inUse,
                                                  std::function<bool()> isCancelled,
                                                  std::vector<SongSectionPreset> presets, SqlSlidesRepository slides) {
  // The writer sits in this coroutine's frame and the run is awaited here. Returning the task of
  // run() directly would destroy the writer while the task still uses it.
  PpImportWriter writer(std::move(plan), std::move(content), std::move(inUse), std::move(isCancelled), std::move(presets),
                        std::move(slides));
  PpTextImportResult result = co_await writer.run();
  co_return result;
}

}  // namespace tivro
