#pragma once
// LibreOffice as a fixture maker: the tests write documents and let a headless soffice
// convert or render them. Absent soffice means the calling test skips.
#include <QString>
#include <optional>

namespace tivro::test {

bool haveLibreOffice();

// Converts `source` with `soffice --convert-to <filter>` into `outDir`; returns the path of the
// converted file (the source's base name with `extension`), or nullopt when conversion failed.
std::optional<QString> convertWithLibreOffice(const QString& source, const QString& filter,
                                              const QString& extension, const QString& outDir);

}  // namespace tivro::test
