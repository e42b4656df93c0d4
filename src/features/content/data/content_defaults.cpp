// The workspace defaults new content falls back on: its default library and its transition.
#include "features/content/data/content_scope.h"

#include <nlohmann/json.hpp>

namespace tivro {
namespace {

bool isDefaultLibraryId(const QString& id) {
  return id == u"library_default" || id.startsWith(u"library_default_");
}

}  // namespace

QCoro::Task<QString> ensureDefaultLibraryId(ContentScope scope) {
  const LibrariesTable& t = scope.db->libraries();
  const SqlQuery query{.where = scope.in(t.workspaceId()), .orderBy = {{t.sortOrder()}, {t.createdAt()}}};
  const std::vector<LibraryRow> rows = co_await scope.run().selectRows(t, query);
  for (const LibraryRow& row : rows)
    if (isDefaultLibraryId(row.id)) co_return row.id;
  if (!rows.empty()) co_return rows.front().id;
  const qint64 now = scope.now();
  QString id = scope.hasWorkspace() ? QStringLiteral("library_default_") + scope.workspaceId : QStringLiteral("library_default");
  const SqlQuery taken{.where = t.id().equals(id), .limit = 1};
  const std::vector<LibraryRow> clash = co_await scope.run().selectRows(t, taken);
  if (!clash.empty()) id += u'_' + QString::number(now);
  const LibrariesCompanion row =
      LibrariesCompanion::insert(id, QStringLiteral("Default"), now, now, {.workspaceId = scope.workspaceValue(), .sortOrder = 0});
  co_await scope.run().insert(t, row);
  co_return id;
}

QCoro::Task<PresentationTransition> defaultPresentationTransition(ContentScope scope) {
  const QString key = scope.hasWorkspace() ? QStringLiteral("workspace.") + scope.workspaceId + QStringLiteral(".presentation.settings")
                                           : QStringLiteral("presentation.settings");
  const AppSettingsTable& t = scope.db->appSettings();
  const SqlQuery query{.where = t.key().equals(key), .limit = 1};
  const std::vector<AppSettingRow> rows = co_await scope.run().selectRows(t, query);
  PresentationTransition transition;
  if (rows.empty()) co_return transition;
  const auto json = nlohmann::json::parse(rows.front().value.toStdString(), nullptr, false);
  if (json.is_discarded() || !json.is_object()) co_return transition;
  if (const auto type = json.find("defaultTransitionType"); type != json.end() && type->is_string())
    transition.type = presentationTransitionTypeFromStorage(QString::fromStdString(type->get<std::string>()));
  if (const auto ms = json.find("defaultTransitionDurationMs"); ms != json.end() && ms->is_number())
    transition.durationMs = std::clamp(qint64(ms->get<double>()), kMinTransitionDurationMs, kMaxTransitionDurationMs);
  co_return transition;
}

}  // namespace tivro
