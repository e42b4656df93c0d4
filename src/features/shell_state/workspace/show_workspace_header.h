#pragma once
// The two header lines of the show workspace.
#include <QString>
#include <optional>

namespace tivro {

struct ShowWorkspaceHeaderInput {
  std::optional<QString> author{};
  std::optional<QString> collectionTitle{};
  std::optional<int> entryCount{};
  std::optional<int> entryPosition{};
  std::optional<QString> kindLabel{};
  bool onAir = false;
  std::optional<QString> presentationTitle{};
  std::optional<int> slideCount{};
};

struct ShowWorkspaceHeader {
  QString title{};
  QString subtitle{};  // parts joined by " · "; empty without parts

  bool operator==(const ShowWorkspaceHeader&) const = default;
};

ShowWorkspaceHeader showWorkspaceHeader(const ShowWorkspaceHeaderInput& input);

}  // namespace tivro
