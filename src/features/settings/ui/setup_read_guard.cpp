/*
 * Swaps a page's content for an error card while its stored rows have read problems. The
 * constructor puts the content in place, looks up the problems once and then listens to the noted
 * problems and to the current workspace. Each change runs the same refresh, which ends in
 * present(), where content, card and the other parts change together.
 */
#include "features/settings/ui/setup_read_guard.h"

#include "features/account/state/current_workspace_scope.h"
#include "state/settings/stored_read_problems.h"
#include "ui/za4/za4_empty_state.h"

#include <QVBoxLayout>

namespace tivro {

Za4EmptyState* storedReadProblemCard(const QString& what, const QList<ProblemWords>& problems, QWidget* parent) {
  QStringList sentences;
  QStringList details;
  for (const ProblemWords& problem : problems) {
    sentences << problem.sentence;
    // Empty details are left out, so the joined text gets no bare semicolons.
    if (!problem.detail.isEmpty()) details << shortDetail(problem.detail);
  }
  // Other parts of the page keep their own stores and still save.
  const QString text =
      problems.isEmpty()
          ? QStringLiteral("Nothing was changed. Restart Tivro to try again.")
          : ProblemWords{sentences.join(u' '), details.join(QStringLiteral("; "))}.text(
                QStringLiteral("Changes to ") + what + QStringLiteral(" aren’t saved. Restart Tivro to try again."));
  auto* card = new Za4EmptyState(Za4EmptyState::Variant::error, TivroIcons::warning, QStringLiteral("Couldn’t read ") + what,
                                 text, parent);
  card->setObjectName(QStringLiteral("za4-stored-read-problem"));
  return card;
}

SetupReadGuard::SetupReadGuard(ProviderContainer& container, QStringList rows, QString what, QWidget* content,
                               QList<QWidget*> elsewhere, QWidget* parent)
    : QWidget(parent), rows_(std::move(rows)), what_(std::move(what)), content_(content), box_(new QVBoxLayout(this)) {
  // Kept as QPointer because these widgets live elsewhere on the page and may be deleted before
  // the guard.
  for (QWidget* part : elsewhere) elsewhere_ << part;
  box_->setContentsMargins(0, 0, 0, 0);
  box_->setSpacing(0);
  box_->addWidget(content_);
  const auto refresh = [this, c = &container] {
    present(storedRowProblems(c->read(storedReadProblemsProvider), rows_, settingsWorkspaceIdOf(*c)));
  };
  refresh();
  watches_.push_back(container.listen(storedReadProblemsProvider, [refresh](const auto&) { refresh(); }));
  // The workspace id takes part in the lookup, so a switch can change the answer while the noted
  // problems stay the same.
  watches_.push_back(container.listen(currentWorkspaceScopeProvider, [refresh](const auto&) { refresh(); }));
}

void SetupReadGuard::present(const QList<ProblemWords>& problems) {
  // An unchanged list keeps its card. On a first call without problems the list is empty and the
  // card null, so nothing is touched.
  if (problems == shown_ && (card_ != nullptr) == !problems.isEmpty()) return;
  shown_ = problems;
  if (card_) {
    // Deletion waits for the event loop; hiding now keeps the old card from showing beside its
    // successor.
    card_->hide();
    card_->deleteLater();
    card_ = nullptr;
  }
  content_->setVisible(problems.isEmpty());
  for (const QPointer<QWidget>& part : elsewhere_)
    if (part) part->setVisible(problems.isEmpty());
  if (problems.isEmpty()) return;
  card_ = storedReadProblemCard(what_, problems);
  box_->addWidget(card_);
}

}  // namespace tivro

#include "moc_setup_read_guard.cpp"
