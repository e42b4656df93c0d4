#pragma once
// The library's macros in Setup › Keyboard & Macros: the list, new macros (blank or from a
// template), running, duplicating, exporting, importing and deleting them, and the editor of the
// shown macro. The macro controller does the work; this page asks the questions and words the
// outcomes in the window's message bar.
#include <QPointer>
#include <optional>
#include <vector>

#include "features/settings/ui/za4_macro_page_model.h"
#include "platform/state/provider_container.h"
#include "ui/za4/za4_widget.h"

class QLabel;

namespace tivro {

class SetupSlot;
class Za4Button;
class Za4MacroEditor;
class Za4TextView;

// A file name for an export: the name without path separators, control characters and leading
// dots (so it stays in the chosen folder and visible), then ".json".
QString za4MacroExportFileName(const QString& name);

// Reads an import file: refused over 16 MiB or when it is not UTF-8 text.
QString za4ReadMacroImportFile(const QString& path);

class Za4MacrosPage : public Za4Widget {
  Q_OBJECT
 public:
  // Embedded, it does not scroll on its own: the page holding it scrolls both.
  explicit Za4MacrosPage(ProviderContainer& container, QWidget* parent = nullptr, bool embedded = false);
  ~Za4MacrosPage() override;

  // The macro the editor shows: the selected one, else the first.
  std::optional<MacroDefinition> shownMacro() const;
  Za4MacroEditor* editor() const { return editor_; }

  void select(const QString& id);
  void newMacro(QWidget* below);
  void run(const QString& id);
  void duplicate(const QString& id);
  void remove(const QString& id);
  void exportOne(const QString& id);
  void exportAll();
  void import();
  void openRowMenu(const QString& id, QPoint globalPosition);

 private:
  void rebuild();
  void toast(const QString& text);
  void saveJson(std::function<QString()> produce, QString suggestedName, QString shownName);

  ProviderContainer& container_;
  std::vector<CommandDefinition> commands_;
  Za4CommandMap commandMap_;
  ShortcutPlatform platform_;
  std::optional<QString> selectedId_;

  QWidget* page_ = nullptr;  // scrolling, or a plain column when embedded
  QWidget* header_ = nullptr;
  Za4TextView* count_ = nullptr;
  Za4Button* import_ = nullptr;
  Za4Button* exportAll_ = nullptr;
  Za4Button* new_ = nullptr;
  SetupSlot* list_ = nullptr;
  QWidget* editorHolder_ = nullptr;
  Za4MacroEditor* editor_ = nullptr;
  std::vector<ProviderSubscription> watches_;
};

}  // namespace tivro
