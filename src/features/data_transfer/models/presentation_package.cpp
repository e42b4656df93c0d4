/*
 * Converts a presentation package between its structs and JSON, in two separate documents. The
 * manifest describes the package, lists its media and names the content file; the content holds
 * the presentation and its deck. Reading is lenient about single fields, which fall back to
 * defaults, but the content's two main objects are required. Each toJson and its fromJson share
 * key names as plain literals, so a key must be changed in both.
 */
#include "features/data_transfer/models/presentation_package.h"

#include "features/data_transfer/models/transfer_json.h"

namespace tivro {

namespace sj = slide_json;
using transfer_json::text;

namespace {

// A missing key and a value of another kind fail alike. The returned reference points into `json`,
// which must outlive its use.
const PackageJson& requiredObject(const PackageJson& json, const char* key) {
  const auto it = json.find(key);
  if (it == json.end() || !it->is_object())
    throw SlideFormatError(std::string("package: \"") + key + "\" must be an object");
  return *it;
}

}  // namespace

PackageJson PresentationPackageMediaAsset::toJson() const {
  PackageJson json = PackageJson::object();
  json["id"] = text(id);
  json["type"] = text(mediaItemTypeName(type));
  json["displayName"] = text(displayName);
  json["relativePath"] = text(relativePath);
  json["originalMediaKey"] = sj::optionalText(originalMediaKey);
  json["originalFilePath"] = sj::optionalText(originalFilePath);
  json["originalSourcePath"] = sj::optionalText(originalSourcePath);
  json["mimeType"] = sj::optionalText(mimeType);
  return json;
}

PresentationPackageMediaAsset PresentationPackageMediaAsset::fromJson(const PackageJson& json) {
  sj::requireObject(json, "media asset");
  PresentationPackageMediaAsset a;
  a.id = sj::string(json, "id", {});
  // An asset without a type is read as an image.
  a.type = mediaItemTypeFromStorage(sj::string(json, "type", QStringLiteral("image")));
  a.displayName = sj::string(json, "displayName", QStringLiteral("Media"));
  a.relativePath = sj::string(json, "relativePath", {});
  a.originalMediaKey = sj::optionalString(json, "originalMediaKey");
  a.originalFilePath = sj::optionalString(json, "originalFilePath");
  a.originalSourcePath = sj::optionalString(json, "originalSourcePath");
  a.mimeType = sj::optionalString(json, "mimeType");
  return a;
}

PackageJson PresentationPackageManifest::toJson() const {
  PackageJson items = PackageJson::array();
  for (const PresentationPackageMediaAsset& a : media) items.push_back(a.toJson());
  PackageJson json = PackageJson::object();
  json["schemaVersion"] = schemaVersion;
  json["packageKind"] = text(packageKind);
  json["title"] = text(title);
  json["exportedAt"] = exportedAt;
  json["contentFile"] = text(contentFile);
  json["media"] = std::move(items);
  return json;
}

PresentationPackageManifest PresentationPackageManifest::fromJson(const PackageJson& json) {
  PresentationPackageManifest m;
  // A missing version is read as 0 and a missing kind as empty text. Neither is judged here, so
  // the caller decides which packages it accepts.
  m.schemaVersion = sj::integer(json, "schemaVersion", 0);
  m.packageKind = sj::string(json, "packageKind", {});
  m.title = sj::string(json, "title", QStringLiteral("Package"));
  m.exportedAt = sj::integer(json, "exportedAt", 0);
  m.contentFile = sj::string(json, "contentFile", kDefaultPackageContentFile);
  // The pointers refer to objects inside `json`, and each asset is copied out before the loop
  // moves on.
  for (const PackageJson* a : transfer_json::objectsIn(json, "media")) m.media << PresentationPackageMediaAsset::fromJson(*a);
  return m;
}

PackageJson PackagedPresentation::toJson() const {
  PackageJson json = PackageJson::object();
  json["id"] = text(id);
  json["deckId"] = text(deckId);
  json["title"] = text(title);
  json["type"] = text(presentationTypeToString(type));
  json["transitionType"] = text(transitionType);
  json["transitionDurationMs"] = transitionDurationMs;
  json["createdAt"] = createdAt;
  json["updatedAt"] = updatedAt;
  json["notes"] = sj::optionalText(notes);
  return json;
}

PackagedPresentation PackagedPresentation::fromJson(const PackageJson& json) {
  PackagedPresentation p;
  p.id = sj::string(json, "id", {});
  p.deckId = sj::string(json, "deckId", {});
  p.title = sj::string(json, "title", QStringLiteral("Presentation"));
  // A missing or unknown type does not fail: text such as "webinar" becomes `presentation`.
  p.type = presentationTypeFromString(sj::string(json, "type", {}));
  // The transition stays plain text here, unlike the type, so a name this program does not know
  // survives reading and writing. Without transition fields the result is "cut" with 0 ms.
  p.transitionType = sj::string(json, "transitionType", QStringLiteral("cut"));
  p.transitionDurationMs = sj::integer(json, "transitionDurationMs", 0);
  p.createdAt = sj::integer(json, "createdAt", 0);
  p.updatedAt = sj::integer(json, "updatedAt", 0);
  p.notes = sj::optionalString(json, "notes");
  return p;
}

PackageJson PresentationPackageContent::toJson() const {
  // Each inner pair starts with a string, which makes the JSON library build an object with two
  // keys instead of an array of arrays.
  return {{"presentation", presentation.toJson()}, {"deck", deck.toJson()}};
}

PresentationPackageContent PresentationPackageContent::fromJson(const PackageJson& json) {
  // Braced initialisers run left to right, so a bad "presentation" is reported before a bad
  // "deck". With an empty object for the first and an array for the second, the presentation is
  // read with its defaults, titled "Presentation", and then the deck throws.
  return {PackagedPresentation::fromJson(requiredObject(json, "presentation")),
          SlideDeck::fromJson(requiredObject(json, "deck"))};
}

}  // namespace tivro
