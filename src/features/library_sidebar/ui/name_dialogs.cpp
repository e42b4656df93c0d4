/*
 * Builds two modal cards, one asking for a name and one asking for a yes or no, and shows each as
 * a route that a coroutine awaits. The make functions only build a card and report through a
 * callback. The show functions supply a callback that pops the card's route with the answer, open
 * the card, then unwrap the route's result. A dialog that can't open or ends without an answer
 * counts as cancelled.
 */
#include "features/library_sidebar/ui/name_dialogs.h"

#include <QPointer>
#include <QVBoxLayout>
#include <any>
#include <memory>

#include "ui/za4/za4_button.h"
#include "ui/za4/za4_commit_field.h"
#include "ui/za4/za4_dialog.h"
#include "ui/za4/za4_route.h"
#include "ui/za4/za4_text_editor.h"
#include "ui/za4/za4_views.h"

namespace tivro {
namespace {

// Only the first answer counts: a key and a click may both arrive.
template <class T>
std::function<void(T)> answerOnce(std::function<void(T)> onDone) {
  // Shared, because the returned function is copied into several button and key handlers, and all
  // copies must see that the answer was given.
  auto done = std::make_shared<std::function<void(T)>>(std::move(onDone));
  return [done](T value) {
    // The stored function is emptied before it is called, so a second answer arriving during the
    // call already finds nothing to run.
    if (*done) std::exchange(*done, {})(std::move(value));
  };
}

// Pops the route of a card with what the card answered.
template <class T>
std::function<void(T)> popsRouteOf(std::shared_ptr<QPointer<QWidget>> card) {
  // The card is looked up when the answer arrives, not when this function is made. If it has been
  // destroyed by then, or has no route, the answer is dropped.
  return [card](T value) {
    if (Za4Route* route = *card ? Za4Route::of(*card) : nullptr) route->pop(std::any(std::move(value)));
  };
}

}  // namespace

QWidget* makeNameDialog(const NameDialogSpec& params, std::function<void(std::optional<QString>)> onDone) {
  auto finish = answerOnce(std::move(onDone));
  auto* body = new Za4Widget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  // A plain box around the editor: the dialog reads the text itself when it is confirmed.
  auto* box = new Za4CommitField(params.initialName, body);
  box->setFieldKey(QStringLiteral("za4-name-field"));
  Za4TextEditor* field = box->editor();
  field->setText(params.initialName);
  column->addWidget(box);
  QPointer<Za4TextEditor> name = field;
  // A name of "  Intro " is reported as "Intro", and one of only spaces as an empty string, which
  // is still an answer and differs from the nullopt of Cancel. The guarded pointer covers a call
  // made after the editor is gone.
  const auto confirm = [finish, name] { finish(name ? name->text().trimmed() : QString()); };
  QObject::connect(field, &QLineEdit::returnPressed, field, confirm);
  auto* cancel = new Za4Button(QStringLiteral("Cancel"), Za4ButtonKind::gray);
  cancel->setObjectName(QStringLiteral("za4-name-cancel"));
  cancel->setOnTap([finish] { finish(std::nullopt); });
  auto* ok = new Za4Button(params.confirmLabel, Za4ButtonKind::prominent);
  ok->setObjectName(QStringLiteral("za4-name-confirm"));
  ok->setOnTap(confirm);
  auto* card = new Za4AlertDialog({.title = params.title, .message = params.message, .maxWidth = 360}, body, {cancel, ok});
  // Focus given to the card lands in the editor, so typing can start there.
  card->setFocusProxy(field);
  return card;
}

QCoro::Task<std::optional<QString>> showZa4NameDialog(QWidget* context, QString title, QString message,
                                                      QString initialName, QString confirmLabel) {
  // Building the card needs the callback, and the callback needs the card. This empty holder
  // breaks the circle and is filled once the card exists, before the route opens.
  auto card = std::make_shared<QPointer<QWidget>>();
  const auto pop = popsRouteOf<std::optional<QString>>(card);
  QWidget* content = makeNameDialog({title, message, initialName, confirmLabel}, [pop](std::optional<QString> name) {
    pop(std::move(name));
  });
  *card = content;
  Za4Route* route = za4OpenDialog(context, content);
  if (!route) co_return std::nullopt;
  if (QWidget* field = content->findChild<QWidget*>(QStringLiteral("za4-name-field"))) field->setFocus();
  const auto outcome = co_await route->result();
  // Two levels of optional: the outer is empty when the route yielded no answer, the inner when
  // Cancel was chosen. Both end as nullopt below. The type asked for here must match the one given
  // to popsRouteOf.
  const std::optional<std::optional<QString>> answer = za4RouteValue<std::optional<QString>>(outcome);
  co_return answer.value_or(std::nullopt);
}

QWidget* makeSavePdfFirstDialog(std::function<void(bool)> onDone) {
  auto finish = answerOnce(std::move(onDone));
  auto* body = new Za4Widget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  for (const QString& line : {QStringLiteral("In PowerPoint on Windows: File › Export › Create PDF/XPS."),
                              QStringLiteral("In PowerPoint on Mac: File › Export…, then choose PDF."),
                              QStringLiteral("Then pick that PDF here.")})
    column->addWidget(new Za4TextView(line, Za4Type::callout, &Za4Colors::text2, body));
  auto* cancel = new Za4Button(QStringLiteral("Cancel"), Za4ButtonKind::gray);
  cancel->setShortcut(QStringLiteral("Esc"));
  cancel->setOnTap([finish] { finish(false); });
  auto* choose = new Za4Button(QStringLiteral("Choose PDF…"), Za4ButtonKind::prominent);
  choose->setShortcut(QStringLiteral("Enter"));
  choose->setObjectName(QStringLiteral("za4-save-pdf-choose"));
  choose->setOnTap([finish] { finish(true); });
  auto* card = new Za4AlertDialog(
      {.title = QStringLiteral("Save it as a PDF first"),
       .message = QStringLiteral("Tivro turns each PDF page into one picture, exactly as PowerPoint drew it."),
       .icon = TivroIcons::info, .maxWidth = 420},
      body, {cancel, choose});
  card->setFocusPolicy(Qt::StrongFocus);
  // Keys and buttons share the same finish, so whichever comes first decides and the other has no
  // effect.
  za4InstallDialogKeys(card, [finish] { finish(false); }, [finish] { finish(true); });
  return card;
}

QCoro::Task<bool> showZa4SavePdfFirst(QWidget* context) {
  auto card = std::make_shared<QPointer<QWidget>>();
  const auto pop = popsRouteOf<bool>(card);
  QWidget* content = makeSavePdfFirstDialog([pop](bool choose) { pop(choose); });
  *card = content;
  Za4Route* route = za4OpenDialog(context, content);
  if (!route) co_return false;
  content->setFocus();
  const auto outcome = co_await route->result();
  // Without an answer the result is false, the same as Cancel.
  co_return za4RouteValue<bool>(outcome).value_or(false);
}

}  // namespace tivro
