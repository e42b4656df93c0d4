#pragma once
// The scripture footer's template bar: a chip with the template in force (its picture and
// name) that opens the template menu (pick, new, rename, delete), and "Edit template".
#include "features/shell_state/workspace/workspace_card_data.h"
#include "ui/components/tivro_context_menu_entries.h"
#include "ui/za4/za4_buttons.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <memory>
#include <optional>

namespace tivro {

class SlideThumbnailCache;
class Za4SlideThumbnail;
class Za4TextView;
class Za4Button;

struct Za4ScriptureTemplateRow {
  QString id{};  // deck id
  QString name{};
  bool isClassic = false;

  bool operator==(const Za4ScriptureTemplateRow&) const = default;
};

enum class Za4TemplateMenuKind { pick, create, rename, remove };

struct Za4TemplateMenuChoice {
  Za4TemplateMenuKind kind = Za4TemplateMenuKind::pick;
  QString id{};

  bool operator==(const Za4TemplateMenuChoice&) const = default;
};

struct Za4ScriptureTemplateBarParams {
  QList<Za4ScriptureTemplateRow> rows{};
  QString activeId{};
  // The picture of the template slide; none while the template has not arrived.
  std::optional<TivroWorkspaceCardData> thumbnail{};
  std::function<void(const QString& id)> onSelect;
  std::function<void()> onEdit;
  std::function<void()> onCreate;
  std::function<void(const QString& id, const QString& name)> onRename;
  std::function<void(const QString& id)> onDelete;
};

// The row whose id is `activeId`, else the first; none for no rows.
std::optional<Za4ScriptureTemplateRow> za4ActiveTemplateRow(const QList<Za4ScriptureTemplateRow>& rows,
                                                            const QString& activeId);
std::vector<TivroContextMenuEntry<Za4TemplateMenuChoice>> za4TemplateMenuEntries(
    const QList<Za4ScriptureTemplateRow>& rows, const QString& activeId);

class Za4ScriptureTemplateChip;

class Za4ScriptureTemplateBar : public QWidget {
  Q_OBJECT
 public:
  Za4ScriptureTemplateBar(std::shared_ptr<SlideThumbnailCache> thumbnails, QWidget* parent = nullptr);
  void setParams(Za4ScriptureTemplateBarParams params);
  const Za4ScriptureTemplateBarParams& params() const { return params_; }

  Za4Pressable* chip() const;
  Za4Button* editButton() const { return edit_; }
  QString shownName() const;
  // Acts on a menu choice: rename and delete ask first, through their dialogs.
  QCoro::Task<> choose(Za4TemplateMenuChoice choice);
  // Opens the template menu at the chip and acts on the choice.
  QCoro::Task<> openMenu();

 private:
  std::shared_ptr<SlideThumbnailCache> thumbnails_;
  Za4ScriptureTemplateBarParams params_;
  Za4ScriptureTemplateChip* chip_;
  Za4Button* edit_;
};

}  // namespace tivro
