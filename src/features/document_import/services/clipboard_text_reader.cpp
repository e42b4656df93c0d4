/*
 * Reads the clipboard without suspending and returns none when there is no clipboard or it holds
 * no text, so an empty string means text that is present but empty.
 */
#include "features/document_import/services/clipboard_text_reader.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace tivro {

QCoro::Task<std::optional<QString>> SystemClipboardTextReader::readPlainText() {
  std::optional<QString> text;
  if (QClipboard* clipboard = QGuiApplication::clipboard()) {
    const QMimeData* data = clipboard->mimeData();
    if (data && data->hasText()) text = data->text();
  }
  co_return text;
}

}  // namespace tivro
