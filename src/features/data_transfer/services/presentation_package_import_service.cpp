/*
 * Turns a package folder into one presentation with its own media and slide deck. importPackage
 * checks the manifest first, then reads the content file it names, imports the assets one after
 * another and hands the results to importPresentationContent. That step picks a free title, points
 * the slides at the imported media and writes the presentation and deck in one transaction. The
 * media imports come before that transaction and are not part of it. Every path taken from the
 * package goes through containedFile before it is opened or imported.
 */
#include "features/data_transfer/services/presentation_package_import_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "features/content/data/sql_content_repository.h"
#include "features/data_transfer/models/imported_slides.h"
#include "features/data_transfer/models/transfer_json.h"
#include "features/slides/data/presentation_writes.h"
#include "features/slides/models/slide_templates.h"
#include "platform/async/outside_read.h"

namespace tivro {

using namespace Qt::StringLiterals;

namespace {

// Because it never returns, code after a guard such as `if (!manifestPath)` may dereference the
// optional.
[[noreturn]] void failPackage(const QString& message) { throw PresentationPackageException(message); }

// A file that cannot be opened raises a plain runtime_error naming the path, while bad content
// raises PresentationPackageException with one general message.
PackageJson readPackageObject(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error((u"Cannot read "_s + path + u": "_s + file.errorString()).toStdString());
  const QByteArray bytes = file.readAll();
  PackageJson json = readOutside<PresentationPackageException>([&] { return transfer_json::parse(bytes); },
                                                               [](const QString&) { return PresentationPackageException(u"Package file is malformed."_s); });
  // Text such as `[]` or `5` is valid JSON but has no fields to read, so it is refused here,
  // before the fromJson calls look for any.
  if (!json.is_object()) failPackage(u"Package file is malformed."_s);
  return json;
}

// The first asset whose original key or path matches, by the item imported for its id.
ImportedMediaResolver importedMediaResolver(const PresentationPackageManifest& manifest,
                                            const QHash<QString, MediaItemRecord>& media) {
  // The lambda holds references, so `manifest` and `media` must outlive the resolver.
  // importPresentationContent keeps both as by-value parameters in its coroutine frame.
  return [&manifest, &media](const QString& key, const QString& path) -> std::optional<ImportedMediaRef> {
    for (const PresentationPackageMediaAsset& asset : manifest.media) {
      // The empty tests keep a slide without a key from matching an asset whose original key is
      // also empty; the path test does the same.
      const bool byKey = !key.isEmpty() && asset.originalMediaKey == key;
      const bool byPath = !path.isEmpty() && asset.originalFilePath == path;
      if (!byKey && !byPath) continue;
      const auto it = media.constFind(asset.id);
      // A matching asset that has no imported item ends the search; later assets with the same key
      // or path are not tried.
      if (it == media.constEnd()) return std::nullopt;
      return ImportedMediaRef{it->mediaKey, it->filePath};
    }
    return std::nullopt;
  };
}

// The presentation, its deck and its details, through `writers` (one transaction).
QCoro::Task<ContentPresentation> writePackagedPresentation(PresentationWriters writers, NewPresentation fresh,
                                                           QList<Slide> slides) {
  QCoro::Task<ContentPresentation> making = writers.presentations->createPresentation(fresh);
  ContentPresentation created = co_await std::move(making);
  // The deck takes the id that createPresentation assigned, so that call must finish first. The
  // packaged deck's own id and name are not used: the deck is named after the new, unique title.
  const SlideDeck deck = SlideDeck{created.deckId, fresh.title, slides, slideNowMs(), std::nullopt}.normalizedOrder();
  QCoro::Task<> writing = writers.slides->upsertDeck(deck);
  co_await std::move(writing);
  created.title = fresh.title;
  created.notes = fresh.notes;
  created.type = fresh.type;
  // Requires `fresh.transition` to be set; importPresentationContent always fills it.
  created.transition = *fresh.transition;
  QCoro::Task<> detailing = writers.presentations->updatePresentation(created);
  co_await std::move(detailing);
  co_return created;
}

}  // namespace

PresentationPackageImportService::PresentationPackageImportService(Dependencies dependencies)
    : d_(std::move(dependencies)) {}

std::optional<QString> PresentationPackageImportService::containedFile(const QString& folder,
                                                                       const QString& relativePath) {
  if (relativePath.isEmpty() || QDir::isAbsolutePath(relativePath)) return std::nullopt;
  // The root is made canonical as well, since a folder reached through a symbolic link would
  // otherwise never be a prefix of the resolved target.
  const QString root = QFileInfo(folder).canonicalFilePath();
  if (root.isEmpty()) return std::nullopt;
  const QFileInfo target(QDir(root).filePath(relativePath));
  const QString canonical = target.canonicalFilePath();
  // The added slash stops sibling folders from passing: with root `/a/pkg`, the path
  // `../pkg2/x.png` resolves to `/a/pkg2/x.png`, which starts with `/a/pkg` but not with
  // `/a/pkg/`. A missing file has an empty canonical path and is refused by the first test.
  if (canonical.isEmpty() || !canonical.startsWith(root + u'/') || !QFileInfo(canonical).isFile()) return std::nullopt;
  return canonical;
}

QCoro::Task<ImportedPresentationPackageResult> PresentationPackageImportService::importPackage(QString folderPath) {
  if (!QFileInfo(folderPath).isDir()) failPackage(u"Selected package folder is unavailable."_s);
  const std::optional<QString> manifestPath = containedFile(folderPath, u"manifest.json"_s);
  if (!manifestPath) failPackage(u"Package is missing manifest.json."_s);
  const PresentationPackageManifest manifest = PresentationPackageManifest::fromJson(readPackageObject(*manifestPath));
  // Version and kind are settled before the content file is opened, so a package of another format
  // fails with its own message.
  if (manifest.schemaVersion != 1)
    failPackage(u"Unsupported package version: "_s + QString::number(manifest.schemaVersion) + u'.');
  if (manifest.packageKind != QString::fromLatin1(kPresentationPackageKind)) failPackage(u"Unsupported package type."_s);
  const std::optional<QString> contentPath = containedFile(folderPath, manifest.contentFile);
  if (!contentPath) failPackage(u"Package content file is missing."_s);
  PresentationPackageContent content = PresentationPackageContent::fromJson(readPackageObject(*contentPath));

  const QString libraryId = co_await d_.database->ensureDefaultLibrary(d_.workspaceId);

  QHash<QString, MediaItemRecord> media;
  // A missing asset stops the whole import, and no presentation has been written at that point.
  for (const PresentationPackageMediaAsset& asset : manifest.media) {
    const std::optional<QString> file = containedFile(folderPath, asset.relativePath);
    if (!file) failPackage(u"Package media is missing: "_s + asset.displayName);
    MediaImportOptions options;
    options.preferredType = asset.type;
    options.preferredName = asset.displayName;
    options.displayNameOverride = asset.displayName;
    options.recordSourcePath = asset.originalSourcePath;
    options.reuseExistingBySourcePath = false;  // every package import makes its own copies
    const MediaItemRecord imported = co_await d_.mediaImport->importFile(*file, options);
    // A repeated asset id replaces the earlier record, so slides resolve to the last one imported.
    media.insert(asset.id, imported);
  }

  // `content` is moved because it is finished with, but `media` is copied, as its size is still
  // needed for the result.
  ContentPresentation presentation =
      co_await importPresentationContent(std::move(content), media, manifest, libraryId);
  co_return ImportedPresentationPackageResult{presentation, qint64(media.size())};
}

QCoro::Task<ContentPresentation> PresentationPackageImportService::importPresentationContent(
    PresentationPackageContent content, QHash<QString, MediaItemRecord> media, PresentationPackageManifest manifest,
    QString libraryId) {
  // A reference into `content`, valid for the whole coroutine because the parameter is held by
  // value.
  const PackagedPresentation& packaged = content.presentation;
  SqlParams params{libraryId};
  QString where = u"library_id = ?1 AND "_s;
  // In SQL `workspace_id = NULL` matches no row, so the case without a workspace needs IS NULL and
  // binds only ?1.
  if (d_.workspaceId) {
    params.push_back(*d_.workspaceId);
    where += u"workspace_id = ?2"_s;
  } else {
    where += u"workspace_id IS NULL"_s;
  }
  const SqlResult rows = co_await d_.database->select(u"SELECT title FROM presentations WHERE "_s + where, params);
  QStringList taken;
  for (int r = 0; r < rows.rowCount(); ++r) taken << rows.value(r, 0).toString();
  const QString title = SqlContentRepository::nextUniqueName(packaged.title, taken);

  const PresentationTransition transition =
      PresentationTransition::fromPersistence(packaged.transitionType, packaged.transitionDurationMs);
  NewPresentation fresh;
  fresh.title = title;
  fresh.libraryId = libraryId;
  fresh.type = packaged.type;
  fresh.transition = transition;
  fresh.notes = packaged.notes;
  const ImportedMediaResolver resolve = importedMediaResolver(manifest, media);
  QList<Slide> slides;
  for (const Slide& slide : content.deck.slides)
    slides << keepTemplatePieces(rewriteImportedSlideMedia(slide, resolve), slide);
  // The lambda is not a coroutine itself; it passes copies of `fresh` and `slides` to
  // writePackagedPresentation, whose frame owns them while it is suspended.
  const std::function<QCoro::Task<ContentPresentation>(PresentationWriters)> write =
      [fresh, slides](PresentationWriters writers) { return writePackagedPresentation(std::move(writers), fresh, slides); };
  const PresentationWriters writers{.presentations = d_.presentations, .slides = d_.slides};
  QCoro::Task<ContentPresentation> writing = inOneTransaction(writers, write);
  co_return co_await std::move(writing);
}

}  // namespace tivro
