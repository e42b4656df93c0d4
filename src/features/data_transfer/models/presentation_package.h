#pragma once
// A presentation package: a folder with "manifest.json", a content file holding one presentation
// and its deck, and the media files the slides use. Read tolerantly: missing keys and nulls take
// their defaults, numbers may be fractions (truncated), a wrong JSON type fails the read.
#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "features/content/models/content_models.h"
#include "features/media/models/media_item_record.h"
#include "features/slides/models/slide.h"

namespace tivro {

using PackageJson = nlohmann::ordered_json;

// Its text form is the message alone.
class PresentationPackageException : public std::runtime_error {
 public:
  explicit PresentationPackageException(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& message() const { return message_; }

 private:
  QString message_;
};

inline constexpr const char* kPresentationPackageKind = "presentation_bundle";
inline const QString kDefaultPackageContentFile = QStringLiteral("content/presentation_bundle.json");

struct PresentationPackageMediaAsset {
  QString id{};
  MediaItemType type = MediaItemType::image;
  QString displayName = QStringLiteral("Media");
  QString relativePath{};
  std::optional<QString> originalMediaKey{};
  std::optional<QString> originalFilePath{};
  std::optional<QString> originalSourcePath{};
  std::optional<QString> mimeType{};

  bool operator==(const PresentationPackageMediaAsset&) const = default;
  PackageJson toJson() const;
  static PresentationPackageMediaAsset fromJson(const PackageJson& json);
};

struct PresentationPackageManifest {
  qint64 schemaVersion = 0;
  QString packageKind{};
  QString title = QStringLiteral("Package");
  qint64 exportedAt = 0;
  QString contentFile = kDefaultPackageContentFile;
  QList<PresentationPackageMediaAsset> media{};

  bool operator==(const PresentationPackageManifest&) const = default;
  PackageJson toJson() const;
  static PresentationPackageManifest fromJson(const PackageJson& json);
};

struct PackagedPresentation {
  QString id{};
  QString deckId{};
  QString title = QStringLiteral("Presentation");
  PresentationType type = PresentationType::presentation;
  QString transitionType = QStringLiteral("cut");
  qint64 transitionDurationMs = 0;
  qint64 createdAt = 0;
  qint64 updatedAt = 0;
  std::optional<QString> notes{};

  bool operator==(const PackagedPresentation&) const = default;
  PackageJson toJson() const;
  static PackagedPresentation fromJson(const PackageJson& json);
};

struct PresentationPackageContent {
  PackagedPresentation presentation{};
  SlideDeck deck{};

  bool operator==(const PresentationPackageContent&) const = default;
  PackageJson toJson() const;
  // "presentation" and "deck" are required objects.
  static PresentationPackageContent fromJson(const PackageJson& json);
};

}  // namespace tivro
