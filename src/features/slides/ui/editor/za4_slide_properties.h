#pragma once
// The inspector in the editor's side panel: the slide's name, notes and background when no
// element is inspected, one element's blocks (geometry, shape, picture, video, text box), or the
// arrangement of a multi-selection. It owns no slide data: every change is a whole new slide
// handed to the host, and the inspector shows it once the host rebuilds it.
#include "features/slides/models/slide.h"
#include "features/slides/ui/editor/slide_editor_pickers.h"
#include "ui/za4/za4_widget.h"

#include <QPointer>
#include <QSet>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace tivro {

class Za4CommitField;

struct Za4SlideInspectorInputs {
  Slide slide{};
  QStringList selectedIds{};
  std::optional<QString> primaryId{};
  bool includeSystemFonts = false;
  std::function<void(Slide)> onSlideChanged{};
  std::function<QCoro::Task<>()> onSetBackgroundImage{};
  std::function<QCoro::Task<>()> onSetBackgroundVideo{};
  std::function<void()> onClearBackgroundMedia{};
  std::function<void()> onDuplicateElement{};
  std::function<void()> onDeleteElement{};
  std::function<void(int)> onMoveOrder{};
  std::function<QCoro::Task<>()> onPickTextFill{};
  // A new file for a picture or video element; none when cancelled or unavailable.
  std::function<QCoro::Task<std::optional<QString>>(SlideEditorFileKind)> onPickFile{};
};

// What the inspector opens on its own; tests answer instead of the popups.
struct Za4InspectorPopups {
  std::function<QCoro::Task<std::optional<QString>>(QWidget* anchor, bool includeSystemFonts, QString current)> font{};
  std::function<QCoro::Task<std::optional<int>>(QWidget* anchor, int shownWeight)> weight{};
  std::function<QCoro::Task<std::optional<QString>>(QWidget* anchor)> layerMenu{};  // the entry's value
};

// Lasts as long as the inspector: which sections are collapsed.
struct Za4SlideInspectorState {
  QSet<QString> collapsed{};
  bool isCollapsed(const QString& id) const { return collapsed.contains(id); }
  void toggle(const QString& id) {
    if (!collapsed.remove(id)) collapsed.insert(id);
  }
};

class Za4SlideInspector : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4SlideInspector(QWidget* parent = nullptr);
  ~Za4SlideInspector() override;
  void setInputs(Za4SlideInspectorInputs inputs);
  const Za4SlideInspectorInputs& inputs() const { return in_; }
  const Za4SlideInspectorState& state() const { return state_; }
  void setPopups(Za4InspectorPopups popups) { popups_ = std::move(popups); }

  // Puts the element (same id) into the shown slide and hands the slide to the host.
  void replaceElement(const SlideElement& element);
  void toggle(const QString& sectionId);
  // Commits what the name and notes fields hold to the slide shown now (before a switch).
  void commitPending();
  // The title of the header ("Slide", "Text box", "Selection", ...).
  QString headerTitle() const { return headerTitle_; }
  QString headerSubtitle() const { return headerSubtitle_; }
  QSize sizeHint() const override;

 private:
  friend struct Za4InspectorBuilder;
  void rebuild();
  QString structureKey() const;
  void refresh();
  const SlideElement* inspected() const;
  QCoro::Task<> openLayerMenu(QPointer<QWidget> anchor);

  Za4SlideInspectorInputs in_;
  Za4SlideInspectorState state_;
  Za4InspectorPopups popups_;
  QWidget* content_ = nullptr;
  QString builtKey_;
  bool built_ = false;
  QString inspectedId_;
  QString headerTitle_, headerSubtitle_;
  QList<std::function<void()>> updaters_;
  QPointer<Za4CommitField> nameField_, notesField_;
};

}  // namespace tivro
