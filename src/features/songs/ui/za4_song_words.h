#pragma once
// Words mode of the slide editor for a song: the words editor, where the whole song is typed as
// lyrics text, and the song panel beside it (details, sections, arrangements). Both work only
// through the presentation's song editor controller and keep nothing of their own but the
// arrangement the panel shows. What is typed is stored when the words editor goes (or the
// slide editor flushes), never per keystroke.
#include "features/songs/models/song.h"
#include "platform/state/state.h"
#include "ui/za4/za4_widget.h"

#include <QPointer>
#include <QString>
#include <optional>
#include <vector>

class QPlainTextEdit;
class QVBoxLayout;

namespace tivro {

class SongEditorController;
struct SongEditorState;
class Za4CommitField;
class Za4Button;
class Za4TextView;

class Za4SongWordsEditor : public Za4Widget {
  Q_OBJECT
 public:
  Za4SongWordsEditor(ProviderContainer& container, QString presentationId, QString deckId, QWidget* parent = nullptr);
  ~Za4SongWordsEditor() override;
  QPlainTextEdit* field() const { return field_; }
  Za4TextView* blankHint() const { return blank_; }
  Za4TextView* problemNote() const { return problem_; }

 private:
  void showState(const SongEditorState& state);
  void showText(const QString& text);

  ProviderContainer& container_;
  QString presentationId_;
  QPlainTextEdit* field_;
  Za4TextView* blank_;
  Za4TextView* problem_;
  bool replacing_ = false;
  std::vector<ProviderSubscription> watches_;
};

class Za4SongPanel : public Za4Widget {
  Q_OBJECT
 public:
  Za4SongPanel(ProviderContainer& container, QString presentationId, QWidget* parent = nullptr);
  ~Za4SongPanel() override;
  // The arrangement shown: the one selected if the song still has it, else the default, else
  // the first; none without arrangements.
  std::optional<QString> shownArrangementId() const;
  // Rebuilds now rather than on the next turn (tests).
  void rebuildNow();

 private:
  void scheduleRebuild();
  void buildDetails();
  void rebuild();
  // Shows the names of a song whose rows are those built: the fields stay, with their focus.
  bool renameInPlace(const Song& song);
  SongEditorController& controller() const;

  ProviderContainer& container_;
  QString presentationId_;
  std::optional<QString> selected_;
  QWidget* content_;
  QVBoxLayout* rows_;
  // The detail fields, made once and updated in place; the rows after them are rebuilt.
  std::vector<std::pair<QString SongDetails::*, Za4CommitField*>> detailFields_;
  int persistentRows_ = 0;
  // What the built rows stand for, names aside, and the widgets that show the names.
  struct Shape {
    QList<std::pair<QString, qint64>> sections;
    QList<QString> arrangements;
    std::optional<QString> defaultArrangement;
    std::optional<QString> shown;
    QList<QString> order;
    bool operator==(const Shape&) const = default;
  };
  Shape shapeOf(const Song& song) const;
  std::optional<Shape> built_;
  QList<QPointer<Za4CommitField>> sectionNames_;
  QList<QPointer<Za4Button>> arrangementRows_;
  QPointer<Za4CommitField> arrangementName_;
  QList<QPointer<Za4TextView>> orderLabels_;
  bool rebuildPending_ = false;
  std::vector<ProviderSubscription> watches_;
};

// The words editor beside the 300 px song panel: what the slide editor shows in words mode.
class Za4SongWordsMode : public Za4Widget {
  Q_OBJECT
 public:
  Za4SongWordsMode(ProviderContainer& container, const QString& presentationId, const QString& deckId,
                   QWidget* parent = nullptr);
  Za4SongWordsEditor* words() const { return words_; }
  Za4SongPanel* panel() const { return panel_; }

 private:
  Za4SongWordsEditor* words_;
  Za4SongPanel* panel_;
};

// Makes the slide editor offer words mode for decks of song and lyrics presentations.
Override songWordsModeOverride();

}  // namespace tivro
