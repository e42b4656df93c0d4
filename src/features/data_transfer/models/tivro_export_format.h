/*
 * Declares the value types that carry an export between the program and its JSON.
 * TivroDataExportManifest describes an export, TivroDataExportContent holds its data, and the
 * smaller structs are the records inside them. Equality is defaulted, so a new field is compared
 * without further work, but it must be added by hand to both toJson and fromJson or it is lost on
 * a round trip. Several fromJson functions fill their struct by position, which makes the order of
 * the fields here part of their contract.
 */
#pragma once
// The workspace export file (".tivroexport"): a ZIP archive with "manifest.json", one content
// file and the media files. These are its JSON objects as value types. Reading is tolerant of
// missing keys and nulls (each takes its default) and of unknown keys, but a value of the wrong
// JSON type fails the read with a SlideFormatError.
#include <QList>
#include <QString>
#include <QtGlobal>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "features/content/models/content_models.h"
#include "features/media/models/media_item_record.h"
#include "features/slides/models/slide.h"
#include "features/slides/models/slide_json.h"

namespace tivro {

using ExportJson = nlohmann::ordered_json;

// The one error of export and import; its message is also its text form.
class TivroDataExportException : public std::runtime_error {
 public:
  // The base class gets a UTF-8 copy of the message for what(), while the QString is kept so that
  // Qt code needs no conversion back.
  explicit TivroDataExportException(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  // The reference lives as long as the exception; copy the text if it is needed after the catch
  // block.
  const QString& message() const { return message_; }

 private:
  QString message_;
};

inline constexpr const char* kTivroExportPackageKind = "tivro_data_export";
// Written by whoever fills the manifest: a default-built TivroDataExportManifest has version 0 and
// an empty kind, not these constants.
inline constexpr int kTivroExportSchemaVersion = 2;
inline const QString kTivroExportManifestEntry = QStringLiteral("manifest.json");
// Also the default of TivroDataExportManifest::contentFile and the fallback when a manifest has no
// such key, so changing it changes where those manifests point.
inline const QString kTivroExportContentEntry = QStringLiteral("data/export.json");
// Includes the dot, so it is appended to a bare file name as it is.
inline const QString kTivroExportExtension = QStringLiteral(".tivroexport");

// Input for TivroDataExportSelection::copyWith. Each field has three states: unset keeps the
// current value, while true and false replace it.
struct TivroDataExportSelectionChanges {
  std::optional<bool> shows{};
  std::optional<bool> media{};
  std::optional<bool> scripture{};
  std::optional<bool> settings{};
};

// Which parts an export covers. The order of the fields matters, because copyWith and fromJson
// both fill them by position.
struct TivroDataExportSelection {
  bool shows = false;
  bool media = false;
  bool scripture = false;
  bool settings = false;

  bool operator==(const TivroDataExportSelection&) const = default;
  // False for a default-built selection; one chosen part is enough to make it true.
  bool any() const { return shows || media || scripture || settings; }
  TivroDataExportSelection copyWith(const TivroDataExportSelectionChanges& changes) const;
  ExportJson toJson() const;
  static TivroDataExportSelection fromJson(const ExportJson& json);
};

// Totals carried in the manifest next to the selection, so they can be read without the content
// file. Nothing here ties them to the real list lengths, and fromJson raises negative values to 0.
struct TivroDataExportCounts {
  qint64 libraries = 0;
  qint64 presentations = 0;
  qint64 playlists = 0;
  qint64 playlistEntries = 0;
  qint64 slides = 0;
  qint64 mediaItems = 0;
  qint64 lyricsDocuments = 0;
  qint64 bibleVersions = 0;
  qint64 bibleVerses = 0;

  bool operator==(const TivroDataExportCounts&) const = default;
  ExportJson toJson() const;
  static TivroDataExportCounts fromJson(const ExportJson& json);
};

// Holds the name of the content file and a summary of it, which allows reading the manifest first
// and the larger content afterwards.
struct TivroDataExportManifest {
  qint64 schemaVersion = 0;
  QString packageKind{};
  qint64 exportedAt = 0;
  QString sourceWorkspaceId{};
  QString sourceWorkspaceName{};
  // Stays all false when the JSON has no selection.
  TivroDataExportSelection selection{};
  QString contentFile = kTivroExportContentEntry;
  TivroDataExportCounts counts{};

  bool operator==(const TivroDataExportManifest&) const = default;
  ExportJson toJson() const;
  static TivroDataExportManifest fromJson(const ExportJson& json);
};

struct ExportedLibrary {
  QString id{};
  // The same default text stands in fromJson, which passes it explicitly; keep both alike.
  QString name = QStringLiteral("Library");
  // Unset is different from 0 here and in colorValue, and is written as null.
  std::optional<qint64> sortOrder{};
  std::optional<qint64> colorValue{};
  std::optional<QString> iconName{};
  qint64 createdAt = 0;
  qint64 updatedAt = 0;

  bool operator==(const ExportedLibrary&) const = default;
  ExportJson toJson() const;
  static ExportedLibrary fromJson(const ExportJson& json);
};

// Refers to its deck and library by id only; the slides are held in ExportedSlideDeck. libraryId
// is optional, deckId is not and is empty when missing.
struct ExportedPresentation {
  QString id{};
  QString deckId{};
  std::optional<QString> libraryId{};
  QString title = QStringLiteral("Presentation");
  PresentationType type = PresentationType::presentation;
  std::optional<QString> notes{};
  QString transitionType = QStringLiteral("cut");
  qint64 transitionDurationMs = 0;
  qint64 createdAt = 0;
  qint64 updatedAt = 0;
  // JSON kept as text and never parsed by this format. When unset, its key is left out of the
  // output.
  std::optional<QString> songJson{};

  bool operator==(const ExportedPresentation&) const = default;
  ExportJson toJson() const;
  static ExportedPresentation fromJson(const ExportJson& json);
};

struct ExportedPlaylist {
  QString id{};
  QString name = QStringLiteral("Playlist");
  qint64 createdAt = 0;
  qint64 updatedAt = 0;

  bool operator==(const ExportedPlaylist&) const = default;
  ExportJson toJson() const;
  static ExportedPlaylist fromJson(const ExportJson& json);
};

// One row of a playlist, tied to it by playlistId and not by nesting, so playlists and entries are
// separate lists in TivroExportedShows.
struct ExportedPlaylistEntry {
  QString id{};
  QString playlistId{};
  // Optional, so an entry can exist without a presentation; reading does not compare this with
  // entryType.
  std::optional<QString> presentationId{};
  qint64 sortOrder = 0;
  std::optional<QString> labelOverride{};
  std::optional<QString> snapshotJson{};
  // Unknown type names read as presentation, the same as this default.
  PlaylistEntryType entryType = PlaylistEntryType::presentation;
  qint64 createdAt = 0;
  qint64 updatedAt = 0;
  std::optional<QString> arrangementId{};

  bool operator==(const ExportedPlaylistEntry&) const = default;
  ExportJson toJson() const;
  static ExportedPlaylistEntry fromJson(const ExportJson& json);
};

// Carries its slides in list order, written and read by Slide's own conversions.
struct ExportedSlideDeck {
  QString id{};
  QString name = QStringLiteral("Deck");
  qint64 updatedAt = 0;
  QList<Slide> slides{};

  bool operator==(const ExportedSlideDeck&) const = default;
  ExportJson toJson() const;
  static ExportedSlideDeck fromJson(const ExportJson& json);
};

struct ExportedLyricsLine {
  // Stored as given; the list order in the document is kept separately and is not derived from it.
  qint64 lineOrder = 0;
  QString lineText{};

  bool operator==(const ExportedLyricsLine&) const = default;
  ExportJson toJson() const;
  static ExportedLyricsLine fromJson(const ExportJson& json);
};

struct ExportedLyricsDocument {
  QString id{};
  QString title = QStringLiteral("Lyrics");
  std::optional<QString> source{};
  qint64 updatedAt = 0;
  QList<ExportedLyricsLine> lines{};

  bool operator==(const ExportedLyricsDocument&) const = default;
  ExportJson toJson() const;
  static ExportedLyricsDocument fromJson(const ExportJson& json);
};

// Flat lists joined by ids. fromJson fills them by position, and as their element types differ, a
// wrong order would not compile.
struct TivroExportedShows {
  QList<ExportedLibrary> libraries{};
  QList<ExportedPresentation> presentations{};
  QList<ExportedPlaylist> playlists{};
  QList<ExportedPlaylistEntry> playlistEntries{};
  QList<ExportedSlideDeck> decks{};
  QList<ExportedLyricsDocument> lyricsDocuments{};

  bool operator==(const TivroExportedShows&) const = default;
  ExportJson toJson() const;
  static TivroExportedShows fromJson(const ExportJson& json);
};

// Describes a media file but does not hold its bytes. The optional fields keep "not known" apart
// from an empty text or a 0.
struct TivroExportedMediaItem {
  QString mediaKey{};
  MediaItemType type = MediaItemType::image;
  QString displayName = QStringLiteral("Media");
  QString relativePath{};
  std::optional<QString> originalFilePath{};
  std::optional<QString> originalSourcePath{};
  std::optional<QString> mimeType{};
  std::optional<QString> metadataText{};
  std::optional<qint64> sizeBytes{};
  std::optional<qint64> widthPx{};
  std::optional<qint64> heightPx{};
  std::optional<qint64> durationMs{};
  std::optional<QString> hash{};
  qint64 createdAt = 0;
  qint64 updatedAt = 0;

  bool operator==(const TivroExportedMediaItem&) const = default;
  ExportJson toJson() const;
  static TivroExportedMediaItem fromJson(const ExportJson& json);
};

struct ExportedBibleVerse {
  QString book{};
  qint64 chapter = 0;
  qint64 verse = 0;
  QString verseText{};

  bool operator==(const ExportedBibleVerse&) const = default;
  ExportJson toJson() const;
  static ExportedBibleVerse fromJson(const ExportJson& json);
};

// A version owns its verses directly, unlike playlists and their entries, so no id links them.
struct ExportedBibleVersion {
  QString version{};
  std::optional<QString> displayName{};
  std::optional<QString> source{};
  bool isBundled = false;
  bool isPublicDomain = false;
  qint64 importedAt = 0;
  QList<ExportedBibleVerse> verses{};

  bool operator==(const ExportedBibleVersion&) const = default;
  ExportJson toJson() const;
  static ExportedBibleVersion fromJson(const ExportJson& json);
};

struct TivroExportedScripture {
  QList<ExportedBibleVersion> versions{};

  bool operator==(const TivroExportedScripture&) const = default;
  ExportJson toJson() const;
  static TivroExportedScripture fromJson(const ExportJson& json);
};

// The two settings objects are carried whole: the format does not look inside them.
struct TivroExportedSettings {
  std::optional<ExportJson> presentationSettings{};
  std::optional<ExportJson> scriptureSettings{};

  // The settings are ordered JSON, so the order of keys counts: two objects with the same members
  // in another order compare unequal.
  bool operator==(const TivroExportedSettings&) const = default;
  ExportJson toJson() const;
  static TivroExportedSettings fromJson(const ExportJson& json);
};

// The optional parts tell "not exported" from "exported but empty". Media has no such distinction:
// an empty list covers both.
struct TivroDataExportContent {
  std::optional<TivroExportedShows> shows{};
  QList<TivroExportedMediaItem> media{};
  std::optional<TivroExportedScripture> scripture{};
  std::optional<TivroExportedSettings> settings{};

  bool operator==(const TivroDataExportContent&) const = default;
  ExportJson toJson() const;
  static TivroDataExportContent fromJson(const ExportJson& json);
};

// Runs of characters other than ASCII letters, digits, ".", "_" and "-" become one "_", runs of
// "_" collapse and "_" is trimmed from both ends; "item" when nothing is left.
QString safeArchiveStem(const QString& text);

// The JSON object the text holds; anything else fails with "Export data is malformed.".
ExportJson decodeExportJsonObject(const QByteArray& utf8);

}  // namespace tivro
