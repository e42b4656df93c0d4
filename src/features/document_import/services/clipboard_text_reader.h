#pragma once
// The clipboard's plain text, behind an interface the tests replace.
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace tivro {

class ClipboardTextReader {
 public:
  virtual ~ClipboardTextReader() = default;
  // None when the clipboard holds no text.
  virtual QCoro::Task<std::optional<QString>> readPlainText() = 0;
};

// Reads the system clipboard's "text/plain" data.
class SystemClipboardTextReader final : public ClipboardTextReader {
 public:
  QCoro::Task<std::optional<QString>> readPlainText() override;
};

}  // namespace tivro
