#pragma once
// The part of a setup page that shows stored settings rows. While one of them could not be read,
// a card saying which, why, and that nothing was changed stands in the part's place, so the
// defaults the controls would show are never taken for what is stored. The controller behind
// the part refuses its changes meanwhile; this only shows it.
#include "platform/state/provider_container.h"

#include <QPointer>
#include <QString>
#include "platform/async/errors.h"

#include <QStringList>
#include <QWidget>
#include <vector>

class QVBoxLayout;

namespace tivro {

class Za4EmptyState;

class SetupReadGuard : public QWidget {
  Q_OBJECT
 public:
  // `rows` as stored, a library's row by its name without the library ("presentation.settings");
  // `what` names them for the card's title ("the general settings"). `elsewhere` are other parts
  // of the page that show the same rows: hidden with `content`, the one card stands for them all.
  SetupReadGuard(ProviderContainer& container, QStringList rows, QString what, QWidget* content,
                 QList<QWidget*> elsewhere = {}, QWidget* parent = nullptr);

  QWidget* content() const { return content_; }
  // The card, while it is shown.
  Za4EmptyState* problemCard() const { return card_; }

 private:
  void present(const QList<ProblemWords>& problems);

  QStringList rows_;
  QString what_;
  QWidget* content_;
  QList<QPointer<QWidget>> elsewhere_;
  QVBoxLayout* box_;
  Za4EmptyState* card_ = nullptr;
  QList<ProblemWords> shown_;
  std::vector<ProviderSubscription> watches_;
};

// The card a page shows in place of stored data it could not read: "Couldn’t read " + `what`,
// then each of `problems` (as the controllers noted them), that changes aren't saved, and the
// technical detail last.
Za4EmptyState* storedReadProblemCard(const QString& what, const QList<ProblemWords>& problems, QWidget* parent = nullptr);

}  // namespace tivro
