#pragma once
// What an import reads from ProPresenter 7 files, handed from the scan to the preview and the
// writer. Plain values that cross threads by copy. Where a later stage keys maps by a scanned
// presentation, it keys them by the shared pointer the scan made.
#include <QList>
#include <QString>
#include <QStringList>
#include <exception>
#include <memory>
#include <optional>
#include <variant>

#include "tivro_propresenter/src/rtf/rtf_reader.h"

namespace tivro {

enum class PpFormat { pp7 };
enum class PpKind { song, scripture, other };
enum class PpShapeKind { rectangle, ellipse };
enum class PpSourceKind {
  showFolder,
  libraryFolder,
  pro,
  proBundle,
  proPlaylist,
  pro6,
  pro6Bundle,
  pro6Playlist,
  olderXml,
  unknown
};
enum class PpWarningKind {
  olderFormat,
  unreadable,
  notDownloaded,
  duplicate,
  bibleText,
  unsupportedAction,
  disabledSlide,
  perSlideTransition,
  textStyleFlattened,
  mediaMissing,
  copyFailed,
  inUse
};

QString ppName(PpFormat value);
QString ppName(PpKind value);
QString ppName(PpShapeKind value);
QString ppName(PpSourceKind value);
QString ppName(PpWarningKind value);

inline constexpr quint32 kPpDefaultGroupColor = 0xFF5B6475;

struct PpWarning {
  PpWarningKind kind = PpWarningKind::unreadable;
  QString subject;
  QString detail;
};

struct PpCcli {
  QString author;
  QString artistCredits;
  QString songTitle;
  QString publisher;
  QString copyrightYear;  // decimal, empty for 0
  QString songNumber;     // decimal, empty for 0
};

struct PpGroup {
  QString uuid;
  QString name;
  quint32 color = kPpDefaultGroupColor;
  QStringList cueIds;
};

struct PpArrangement {
  QString uuid;
  QString name;
  QStringList groupIds;
};

struct PpTransition {
  QString type;  // "cut", "dissolve", "push" or "fade"
  double duration = 0;
};

struct PpMediaRef {
  std::optional<QString> url;
  std::optional<int> root;
  std::optional<QString> relativePath;

  // The path a file URL names, by Windows rules; any other text percent-decoded when it can be.
  std::optional<QString> decodedAbsolute() const;
  std::optional<QString> absolutePath() const { return decodedAbsolute(); }
  QString basename() const;
};

struct PpRect {
  double x = 0;
  double y = 0;
  double w = 1;
  double h = 1;
};

struct PpElementBase {
  PpRect rect;
  double rotation = 0;  // degrees in [0, 360)
  double opacity = 1;
};

struct PpTextElement : PpElementBase {
  QString text;
  std::optional<RtfRun> style;
  RtfAlign align = RtfAlign::center;
  std::optional<double> lineHeight;
  std::optional<double> letterSpacing;
  bool autoFit = false;
  std::optional<quint32> shadowColor;
  double shadowDx = 0;
  double shadowDy = 0;
  bool styleFlattened = false;
};

struct PpShapeElement : PpElementBase {
  PpShapeKind shape = PpShapeKind::rectangle;
  std::optional<quint32> fill;
  std::optional<quint32> stroke;
  double strokeWidth = 0;
};

struct PpMediaElement : PpElementBase {
  PpMediaRef media;
  bool isVideo = false;
};

using PpElement = std::variant<PpTextElement, PpShapeElement, PpMediaElement>;
const PpElementBase& ppElementBase(const PpElement& element);

struct PpBackground {
  std::optional<quint32> color;
  std::optional<PpMediaRef> media;
  bool isVideo = false;
};

struct PpSlide {
  QString uuid;
  QString label;
  bool enabled = false;
  QString notes;
  std::optional<PpBackground> background;
  QList<PpElement> elements;  // bottom first
  bool hasOwnTransition = false;
};

struct PpPresentation {
  PpFormat format = PpFormat::pp7;
  QString uuid;
  QString name;
  PpKind kind = PpKind::other;
  PpCcli ccli;
  QList<PpGroup> groups;
  QList<PpArrangement> arrangements;
  std::optional<QString> selectedArrangement;
  QList<PpSlide> slides;
  std::optional<PpTransition> transition;
  double width = 1920;
  double height = 1080;
  QList<PpWarning> warnings;
  QString sha1;  // of the bytes it was read from, lower-case hex
};

struct PpMediaFile {
  QString name;
  qint64 size = 0;
  std::optional<QString> path;
  std::optional<QString> container;
  std::optional<QString> entry;

  QString identity() const;
};

class PpMediaResolver;  // source/pp_media_resolver.h

struct PpHeaderItem {
  QString name;
  std::optional<quint32> color;
};

struct PpPresentationItem {
  QString name;
  PpMediaRef document;
  std::optional<QString> arrangement;
};

struct PpOtherItem {
  QString name;
  QString description;  // "media cue", "Planning Center" or "placeholder"
};

using PpPlaylistItem = std::variant<PpHeaderItem, PpPresentationItem, PpOtherItem>;
QString ppItemName(const PpPlaylistItem& item);

struct PpPlaylist {
  PpFormat format = PpFormat::pp7;
  QString uuid;
  QString name;
  QStringList groupPath;  // enclosing playlist groups, outermost first
  QList<PpPlaylistItem> items;
  QString sha1;  // of the playlist's own encoded message, lower-case hex
};

struct PpGroupPreset {
  QString name;
};

// A refusal whose message is shown to the user unchanged.
class PpFormatException : public std::exception {
 public:
  explicit PpFormatException(QString message);
  const QString& message() const { return message_; }
  QString textForm() const { return QStringLiteral("PpFormatException: ") + message_; }
  const char* what() const noexcept override { return what_.constData(); }

 private:
  QString message_;
  QByteArray what_;
};

// A file read that ran past its time-out: typically a cloud file not yet downloaded.
class PpNotDownloaded : public std::exception {
 public:
  explicit PpNotDownloaded(QString path);
  const QString& path() const { return path_; }
  QString textForm() const { return QStringLiteral("PpNotDownloaded: ") + path_; }
  const char* what() const noexcept override { return what_.constData(); }

 private:
  QString path_;
  QByteArray what_;
};

// The text an error shows as a warning's detail.
QString ppErrorText(const std::exception& error);

}  // namespace tivro
