/*
 * Gives the model its text forms: fixed names for enum values, file names and paths for media
 * references, and messages for errors. A media reference resolves in steps: basename prefers the
 * relative path and otherwise takes the last segment of decodedAbsolute, which reads a file URL by
 * Windows rules and percent-decodes other text. The variant helpers reach what the alternatives
 * share, so callers need not test which one is held. Nothing here touches the disk or keeps state
 * between calls.
 */
#include "tivro_propresenter/src/model/pp_model.h"

#include <QStringDecoder>
#include <QUrl>
#include <system_error>

namespace tivro {

// The argument is ignored because the enum has one value; a second format needs a switch here.
QString ppName(PpFormat) { return QStringLiteral("pp7"); }

QString ppName(PpKind value) {
  switch (value) {
    case PpKind::song: return QStringLiteral("song");
    case PpKind::scripture: return QStringLiteral("scripture");
    case PpKind::other: return QStringLiteral("other");
  }
  // Reached only by a number outside the enum, which gives an empty name. The switch has no
  // default, so compilers can warn about a kind left out.
  return {};
}

QString ppName(PpShapeKind value) {
  return value == PpShapeKind::ellipse ? QStringLiteral("ellipse") : QStringLiteral("rectangle");
}

QString ppName(PpSourceKind value) {
  switch (value) {
    case PpSourceKind::showFolder: return QStringLiteral("showFolder");
    case PpSourceKind::libraryFolder: return QStringLiteral("libraryFolder");
    case PpSourceKind::pro: return QStringLiteral("pro");
    case PpSourceKind::proBundle: return QStringLiteral("proBundle");
    case PpSourceKind::proPlaylist: return QStringLiteral("proPlaylist");
    case PpSourceKind::pro6: return QStringLiteral("pro6");
    case PpSourceKind::pro6Bundle: return QStringLiteral("pro6Bundle");
    case PpSourceKind::pro6Playlist: return QStringLiteral("pro6Playlist");
    case PpSourceKind::olderXml: return QStringLiteral("olderXml");
    case PpSourceKind::unknown: return QStringLiteral("unknown");
  }
  return {};
}

QString ppName(PpWarningKind value) {
  switch (value) {
    case PpWarningKind::olderFormat: return QStringLiteral("olderFormat");
    case PpWarningKind::unreadable: return QStringLiteral("unreadable");
    case PpWarningKind::notDownloaded: return QStringLiteral("notDownloaded");
    case PpWarningKind::duplicate: return QStringLiteral("duplicate");
    case PpWarningKind::bibleText: return QStringLiteral("bibleText");
    case PpWarningKind::unsupportedAction: return QStringLiteral("unsupportedAction");
    case PpWarningKind::disabledSlide: return QStringLiteral("disabledSlide");
    case PpWarningKind::perSlideTransition: return QStringLiteral("perSlideTransition");
    case PpWarningKind::textStyleFlattened: return QStringLiteral("textStyleFlattened");
    case PpWarningKind::mediaMissing: return QStringLiteral("mediaMissing");
    case PpWarningKind::copyFailed: return QStringLiteral("copyFailed");
    case PpWarningKind::inUse: return QStringLiteral("inUse");
  }
  return {};
}

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent-decodes `text` as UTF-8; nullopt when an escape is broken or the bytes are no UTF-8.
std::optional<QString> percentDecoded(const QString& text) {
  // Work on bytes, not characters: an escape stands for one byte, and a character may need
  // several.
  const QByteArray in = text.toUtf8();
  QByteArray out;
  out.reserve(in.size());
  for (qsizetype i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out += in[i];
      continue;
    }
    // An escape needs two digits after the sign, so text ending in "%4" is refused while a final
    // "%41" passes.
    if (i + 2 >= in.size()) return std::nullopt;
    const int high = hexDigit(in[i + 1]);
    const int low = hexDigit(in[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += char(high * 16 + low);
    i += 2;
  }
  // Decoding waits until all bytes are gathered, since "%C3%A9" is two escapes but one character.
  QStringDecoder decoder(QStringDecoder::Utf8);
  QString decoded = decoder.decode(out);
  if (decoder.hasError()) return std::nullopt;
  return decoded;
}

// Both separators count, so "Media\a.png" and "Media/a.png" both give "a.png". Text without a
// separator comes back whole, and a trailing separator gives an empty name.
QString lastSegment(QString path) {
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return path.section(QLatin1Char('/'), -1);
}

}  // namespace

std::optional<QString> PpMediaRef::decodedAbsolute() const {
  if (!url || url->isEmpty()) return std::nullopt;
  const QUrl parsed(*url, QUrl::StrictMode);
  if (parsed.isValid() && parsed.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) == 0) {
    // Windows rules: a drive letter loses the leading slash, a host becomes a share.
    QString path = parsed.path(QUrl::FullyDecoded);
    if (path.size() >= 3 && path[0] == QLatin1Char('/') && path[1].isLetter() && path[2] == QLatin1Char(':')) {
      path.remove(0, 1);
    }
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const QString host = parsed.host(QUrl::FullyDecoded);
    if (!host.isEmpty()) path = QStringLiteral("\\\\") + host + path;
    return path;
  }
  // Text that is no valid file URL lands here with its slashes as they were. If its escapes do not
  // decode, the raw text is returned, so a non-empty url always yields something.
  if (const auto decoded = percentDecoded(*url)) return decoded;
  return url;
}

QString PpMediaRef::basename() const {
  if (relativePath && !relativePath->isEmpty()) return lastSegment(*relativePath);
  if (const auto absolute = decodedAbsolute()) return lastSegment(*absolute);
  return {};
}

QString PpMediaFile::identity() const {
  if (path) return *path;
  // Without a path of its own, the file is known by its container and the entry inside it, as in
  // "show.zip#a.png".
  return container.value_or(QString()) + QLatin1Char('#') + entry.value_or(QString());
}

const PpElementBase& ppElementBase(const PpElement& element) {
  // The return type is spelled out because a plain lambda would return a copy and leave the
  // reference dangling. The result lives only as long as `element`.
  return std::visit([](const auto& kind) -> const PpElementBase& { return kind; }, element);
}

QString ppItemName(const PpPlaylistItem& item) {
  return std::visit([](const auto& kind) { return kind.name; }, item);
}

// `what_` is built from textForm(), which reads `message_`, so `message_` must stay declared first
// in the class. Keeping the bytes as a member lets what() return a pointer that lasts as long as
// the exception.
PpFormatException::PpFormatException(QString message)
    : message_(std::move(message)), what_(textForm().toUtf8()) {}

PpNotDownloaded::PpNotDownloaded(QString path) : path_(std::move(path)), what_(textForm().toUtf8()) {}

QString ppErrorText(const std::exception& error) {
  // The two model errors hand over their QString directly; for others what() is read as UTF-8.
  if (const auto* format = dynamic_cast<const PpFormatException*>(&error)) return format->textForm();
  if (const auto* late = dynamic_cast<const PpNotDownloaded*>(&error)) return late->textForm();
  return QString::fromUtf8(error.what());
}

}  // namespace tivro
