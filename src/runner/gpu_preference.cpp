/*
 * Carries the GPU choice from a small file into the process: the content is parsed to a number,
 * which applyGpuPreference then hands on through the project, an environment variable and an
 * atomic that can be read later from any thread. Unrecognised content falls back to automatic.
 */
#include "runner/gpu_preference.h"

#include "runner/project.h"

#include <QFile>
#include <atomic>

namespace tivro::runner {
namespace {

std::atomic<int> appliedPreference{kGpuAutomatic};

bool isFileSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

int gpuPreferenceFromFileContent(QByteArrayView content) {
  qsizetype start = 0;
  while (start < content.size() && isFileSpace(content[start])) ++start;
  qsizetype end = start;
  while (end < content.size() && !isFileSpace(content[end])) ++end;
  // Empty or all-blank content leaves both indexes at the end, so the token is empty and the
  // result automatic. " highPerformance\n" gives 2, "HighPerformance" gives 0.
  const QByteArrayView token = content.sliced(start, end - start);
  if (token == "powerSaving") return kGpuPowerSaving;
  if (token == "highPerformance") return kGpuHighPerformance;
  return kGpuAutomatic;
}

int readGpuPreference(const QString& filePath) {
  if (filePath.isEmpty()) return kGpuAutomatic;
  QFile file(filePath);
  if (!file.open(QIODevice::ReadOnly)) return kGpuAutomatic;
  // The file holds one word; a bounded read keeps a stray large file harmless.
  return gpuPreferenceFromFileContent(file.read(1024 * 1024));
}

QString gpuPreferenceName(int preference) {
  switch (preference) {
    case kGpuPowerSaving: return QStringLiteral("powerSaving");
    case kGpuHighPerformance: return QStringLiteral("highPerformance");
    default: return QStringLiteral("automatic");
  }
}

void applyGpuPreference(int preference, Project& project) {
  // Automatic leaves the project's field as it was, but the variable below is still set.
  if (preference == kGpuPowerSaving || preference == kGpuHighPerformance) {
    project.gpuPreference = preference;
  }
  qputenv(kGpuPreferenceVariable, gpuPreferenceName(preference).toUtf8());
  appliedPreference.store(preference);
}

int appliedGpuPreference() { return appliedPreference.load(); }

}  // namespace tivro::runner
