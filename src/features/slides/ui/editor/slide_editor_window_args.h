#pragma once
#include <QString>
#include <nlohmann/json.hpp>

namespace tivro {

// What the editor is opened on: the main window's id ("shell" for the shell frame), the deck
// and the slide.
struct SlideEditorWindowArgs {
  QString mainWindowId{};
  QString deckId{};
  QString slideId{};
  bool operator==(const SlideEditorWindowArgs&) const = default;

  nlohmann::ordered_json toJson() const {
    return {{"type", "slide-editor"},
            {"mainWindowId", mainWindowId.toStdString()},
            {"deckId", deckId.toStdString()},
            {"slideId", slideId.toStdString()}};
  }
};

}  // namespace tivro
