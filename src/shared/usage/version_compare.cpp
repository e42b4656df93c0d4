#include "shared/usage/version_compare.h"

#include <QRegularExpression>
#include <array>

namespace tivro {
namespace {

using VersionParts = std::array<qint64, 3>;

const QRegularExpression& versionPattern() {
  // anchoredPattern matches the whole text: "$" alone would also accept a final line break.
  static const QRegularExpression pattern(
      QRegularExpression::anchoredPattern(QStringLiteral("([0-9]+)\\.([0-9]+)\\.([0-9]+)")));
  return pattern;
}

// None for text that is not a version or has a component beyond 64 bits.
std::optional<VersionParts> parseVersion(const QString& text) {
  const QRegularExpressionMatch match = versionPattern().match(text);
  if (!match.hasMatch()) return std::nullopt;
  VersionParts parts{};
  for (int i = 0; i < 3; ++i) {
    bool ok = false;
    parts[i] = match.captured(i + 1).toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
  }
  return parts;
}

}  // namespace

bool isNewerVersion(const std::optional<QString>& candidate) {
  const std::optional<VersionParts> theirs = parseVersion(candidate.value_or(QString()));
  const std::optional<VersionParts> ours = parseVersion(QString::fromLatin1(kAppVersion));
  if (!theirs || !ours) return false;
  return *theirs > *ours;
}

}  // namespace tivro
