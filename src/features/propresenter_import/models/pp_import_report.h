#pragma once
// What a finished import tells the user: four counts and plain sentences about what did not
// come over as it was in ProPresenter. Pure.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "tivro_propresenter/src/model/pp_model.h"

namespace tivro {

struct PpTextImportResult;
struct PpMediaResult;

struct PpImportReport {
  int presentations = 0;
  int songs = 0;
  int playlists = 0;
  int mediaFiles = 0;
  QStringList lines;

  bool operator==(const PpImportReport&) const = default;
};

// "1 video", "0 videos", "3 files".
QString ppCounted(qint64 count, const QString& noun);
// Joined with ", "; past three, the first three and "…".
QString ppNames(const QStringList& names);

// One line per unreadable file among `warnings`: its name and why, as the reader said it.
QStringList ppUnreadableLines(const QList<PpWarning>& warnings);

PpImportReport buildPpImportReport(const PpTextImportResult& text, const std::optional<PpMediaResult>& media,
                                   bool cancelRequested);

}  // namespace tivro
