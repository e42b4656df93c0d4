/*
 * Declares widgets that take state in and hand user actions out as callbacks. Za4StageObjects gets
 * the current settings and selection through setInputs, and its library and text box rows have a
 * setInputs of the same shape; selecting, adding and showing or hiding leave through std::function
 * members. The layout list is brought up to date with refresh() instead. The list, the column and
 * the banner keep a ProviderContainer by reference, so the container must outlive them.
 */
#pragma once
// The layout editor's left column: the library of stage layouts, the regions that can be put
// on the stage (dragged or added), the text boxes with their eye toggles, and a note on
// readability; and the banner under the stage that names a text too small to read.
#include <QPointer>
#include <QScrollArea>
#include <functional>
#include <map>
#include <optional>

#include "features/output_management/stage_editor/stage_editor_logic.h"
#include "features/output_management/stage_editor/za4_stage_fields.h"
#include "platform/state/state.h"
#include "ui/za4/za4_widget.h"

namespace tivro {

class StageDisplaySettingsController;
class Za4Button;
class Za4IconButton;
class Za4SelectableRow;

using StageSelect = std::function<void(const StageEditorSelection&)>;

enum class LayoutAction { show, rename, duplicate, remove };

// The layout menu's entries for a layout: Show and Delete only for a layout not on the stage.
struct StageLayoutMenuEntry {
  LayoutAction action;
  QString label;
  bool enabled = true;
  // Compares action, label and enabled together, so two entries for the same action differ as soon
  // as one of them is disabled or worded differently.
  bool operator==(const StageLayoutMenuEntry&) const = default;
};
std::vector<StageLayoutMenuEntry> stageLayoutMenu(bool assigned);

// The row knows a layout by its name only and its callbacks carry no layout id, so whoever sets
// onOpen and onMenu must bind the id there. Selected and assigned are separate flags: a layout can
// be either, both or neither.
class Za4StageLayoutRow : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4StageLayoutRow(QWidget* parent = nullptr);
  void setInputs(const StageDisplaySettings& layout, bool selected, bool assigned);
  QString name() const { return name_; }
  bool isSelected() const { return selected_; }
  bool isAssigned() const { return assigned_; }
  std::function<void()> onOpen;
  std::function<void(QPoint)> onMenu;
  QSize sizeHint() const override;

 protected:
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  double nameRight(const Za4Theme& t) const;
  QFont nameFont(const Za4Theme& t) const;
  void updateNameTip();
  QString name_;
  bool selected_ = false, assigned_ = false, hovered_ = false;
};

class Za4StageLayoutList : public Za4Widget {
  Q_OBJECT
 public:
  Za4StageLayoutList(ProviderContainer& container, StageSelect select, QWidget* parent = nullptr);
  void refresh();
  std::optional<QString> renamingLayoutId() const { return renaming_; }
  void startRename(const QString& layoutId);
  Za4StageLayoutRow* row(const QString& layoutId) const;
  Za4StageNameField* renameField() const { return field_; }
  Za4IconButton* newButton() const { return new_; }
  // Runs what a menu entry does for a layout.
  void act(const QString& layoutId, LayoutAction action);
  // The id is taken by value because a coroutine copies such parameters into its frame. A
  // reference could dangle while the menu is open and the caller has already returned.
  QCoro::Task<> openMenu(QString layoutId, QPoint globalPos);
  // Qt layouts ask for this height only when hasHeightForWidth() returns true, so the two
  // overrides must stay together.
  int heightForWidth(int width) const override;
  bool hasHeightForWidth() const override { return true; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  StageDisplaySettingsController& controller() const;
  void relayout();

  ProviderContainer& container_;
  StageSelect select_;
  std::optional<QString> renaming_;
  Za4IconButton* new_;
  // Pairs each layout id with its row in one ordered list. The pointers are plain ones, so a row
  // that is deleted must also leave this vector, or row() could hand out a dangling pointer.
  std::vector<std::pair<QString, Za4StageLayoutRow*>> rows_;
  // Turns null by itself when the field is destroyed, so callers of renameField() must expect
  // null.
  QPointer<Za4StageNameField> field_;
  QString fieldLayoutId_;
};

// One region of the object library: on layout or not, added with its button or dragged.
class Za4LibraryRow : public Za4Widget {
  Q_OBJECT
 public:
  // The region is fixed for the life of the row; setInputs changes only how that region is shown.
  Za4LibraryRow(StageCanvasRegion region, QWidget* parent = nullptr);
  void setInputs(const StageDisplaySettings& settings, const StageEditorSelection& selection);
  StageCanvasRegion region() const { return region_; }
  bool onLayout() const { return onLayout_; }
  bool addable() const { return addable_; }
  bool isSelected() const { return selected_; }
  QString name() const { return name_; }
  // "On layout", the message warning, or nothing.
  QString note() const;
  Za4IconButton* addButton() const { return add_; }
  std::function<void()> onSelect;
  std::function<void()> onAdd;
  QSize sizeHint() const override;

 protected:
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void updateNoteTip();
  void startDrag();
  StageCanvasRegion region_;
  QString name_;
  bool onLayout_ = false, addable_ = true, selected_ = false, hovered_ = false;
  // Optional, so that a press at (0, 0) can be told from no press at all.
  std::optional<QPoint> pressAt_;
  Za4IconButton* add_;
};

// Unlike Za4LibraryRow it stands for no region and has no setInputs: icon, label and callback are
// given once, at construction.
class Za4LibraryAddRow : public Za4Widget {
  Q_OBJECT
 public:
  Za4LibraryAddRow(TivroGlyph icon, QString label, const QString& key, std::function<void()> onAdd,
                   QWidget* parent = nullptr);
  Za4IconButton* addButton() const { return add_; }
  QSize sizeHint() const override;

 protected:
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  TivroGlyph icon_;
  QString label_;
  std::function<void()> onAdd_;
  Za4IconButton* add_;
  bool hovered_ = false;
};

// A text box: swatch, name (grey while hidden) and the eye toggle.
class Za4StageObjectRow : public Za4Widget {
  Q_OBJECT
 public:
  Za4StageObjectRow(QString objectId, QWidget* parent = nullptr);
  void setInputs(const StageDisplaySettings& settings, const StageEditorSelection& selection);
  const QString& objectId() const { return objectId_; }
  // Returns a copy, so changing it does not change the row. It is empty until setInputs has
  // supplied a box.
  std::optional<StageOverlayBox> box() const { return box_; }
  bool isSelected() const { return selected_; }
  Za4IconButton* eyeButton() const { return eye_; }
  std::function<void()> onSelect;
  std::function<void(bool visible)> onVisible;
  QSize sizeHint() const override;

 protected:
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  QString objectId_;
  std::optional<StageOverlayBox> box_;
  bool selected_ = false, hovered_ = false;
  Za4IconButton* eye_;
};

class Za4StageObjects : public QScrollArea {
  Q_OBJECT
 public:
  Za4StageObjects(ProviderContainer& container, StageSelect select, std::function<void()> addBox,
                  QWidget* parent = nullptr);
  void setInputs(const StageDisplaySettings& settings, const StageEditorSelection& selection);
  Za4StageLayoutList* layoutList() const { return layouts_; }
  Za4LibraryRow* libraryRow(StageCanvasRegion region) const;
  Za4LibraryAddRow* addRow() const { return addRow_; }
  // Text box rows, front first.
  std::vector<Za4StageObjectRow*> objectRows() const;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void relayout();
  ProviderContainer& container_;
  StageSelect select_;
  QWidget* column_;
  Za4StageLayoutList* layouts_;
  std::vector<Za4LibraryRow*> library_;
  Za4LibraryAddRow* addRow_;
  std::vector<Za4StageObjectRow*> objects_;
  QWidget* note_;
};

// Under the stage while a text is below the stage minimum; names the first issue.
class Za4StageIssueBanner : public Za4Widget {
  Q_OBJECT
 public:
  Za4StageIssueBanner(ProviderContainer& container, StageSelect select, QWidget* parent = nullptr);
  void setInputs(const std::vector<StageLayoutIssue>& issues, const StageDisplaySettings& settings);
  const StageIssueBannerText& text() const { return text_; }
  Za4Button* selectButton() const { return select_; }
  Za4Button* fixButton() const { return fix_; }
  void selectIssue();
  // The coroutine's frame does not keep the banner alive. After any suspension the widget may be
  // gone, so members must not be touched before that is checked.
  QCoro::Task<> fixIssue();
  int heightForWidth(int width) const override;
  bool hasHeightForWidth() const override { return true; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  ProviderContainer& container_;
  // Mind the names: here onSelect_ is the callback and select_ is the button, while in
  // Za4StageLayoutList and Za4StageObjects select_ is the callback.
  StageSelect onSelect_;
  // Issues and settings are held by value, so a later press on a button does not depend on the
  // objects that were passed to setInputs still existing.
  std::vector<StageLayoutIssue> issues_;
  StageDisplaySettings settings_;
  StageIssueBannerText text_;
  Za4Button* select_;
  Za4Button* fix_;
};

}  // namespace tivro
