#pragma once
// The "Edit" view: one row per slide of the open deck, in which the slide's name and the text
// of its first visible text box are retyped without opening the slide editor.
#include "features/show_workspace/models/slide_text_edit_session.h"
#include "features/show_workspace/ui/za4_show_workspace.h"
#include "platform/state/state.h"

#include <QHash>
#include <QWidget>
#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QLabel;
class QVBoxLayout;

namespace tivro {

class Za4TallyChip;
class Za4TallyFrame;

class EditRow : public QWidget {
  Q_OBJECT
 public:
  EditRow(std::unique_ptr<SlideTextEditSession> session, QWidget* parent = nullptr);
  ~EditRow() override;

  void setSlide(const Slide& slide, int index, const TivroWorkspaceCardData& card);
  // The number, group colour and cue marks of the row's card.
  void showCard(int index, const TivroWorkspaceCardData& card);
  SlideTextEditSession& session() { return *session_; }
  QLineEdit* nameField() const { return name_; }
  QPlainTextEdit* textField() const { return text_; }
  QLabel* noTextLabel() const { return noText_; }
  Za4TallyFrame* frame() const { return frame_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fitTextHeight();
  void showSessionFields();
  std::unique_ptr<SlideTextEditSession> session_;
  Za4TallyFrame* frame_ = nullptr;
  QWidget* bar_ = nullptr;
  QLabel* number_ = nullptr;
  QLineEdit* name_ = nullptr;
  Za4TallyChip* chip_ = nullptr;
  QPlainTextEdit* text_ = nullptr;
  QLabel* noText_ = nullptr;
};

class Za4EditRows : public QWidget {
  Q_OBJECT
 public:
  Za4EditRows(ProviderContainer& container, ShowWorkspaceActions actions, QWidget* parent = nullptr);
  ~Za4EditRows() override;

  // "loading", "failed", "empty" or "rows".
  QString stateName() const { return state_; }
  EditRow* rowForSlide(const QString& slideId) const { return rows_.value(slideId); }
  QList<EditRow*> rows() const;

 private:
  void refresh();
  // Only the cues moved: the rows whose cue state differs from `before` show their new one.
  void refreshCueRows(const WorkspaceCuePositions& before);
  void showPlaceholder(const QString& state, const QString& title, const QString& message);

  ProviderContainer& container_;
  ShowWorkspaceActions actions_;
  AsyncValue<std::optional<SlideDeck>> deck_{};
  std::optional<QString> deckId_{};
  TivroWorkspaceViewData data_{};
  QString state_;
  QVBoxLayout* column_ = nullptr;
  QWidget* placeholder_ = nullptr;
  QHash<QString, EditRow*> rows_;
  QList<QString> order_;
  std::vector<ProviderSubscription> watches_;
};

}  // namespace tivro
