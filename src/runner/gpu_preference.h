#pragma once
// The GPU preference chosen in the settings reaches the native side only at start-up: the
// one-word file `gpu_preference` in the data folder, published in TIVRO_GPU_PREFERENCE.
#include <QByteArrayView>
#include <QString>

namespace tivro::runner {

struct Project;

// 0 automatic, 1 powerSaving, 2 highPerformance.
inline constexpr int kGpuAutomatic = 0;
inline constexpr int kGpuPowerSaving = 1;
inline constexpr int kGpuHighPerformance = 2;

inline constexpr const char* kGpuPreferenceVariable = "TIVRO_GPU_PREFERENCE";

// Only the first whitespace-delimited token counts, compared byte for byte.
int gpuPreferenceFromFileContent(QByteArrayView content);

// A missing or unreadable file gives 0.
int readGpuPreference(const QString& filePath);

// "powerSaving" for 1, "highPerformance" for 2, "automatic" for anything else.
QString gpuPreferenceName(int preference);

// Sets the project's preference (1 and 2 only), sets TIVRO_GPU_PREFERENCE and stores the
// applied preference. Call before any thread of the UI toolkit or a plug-in exists.
void applyGpuPreference(int preference, Project& project);

// What applyGpuPreference stored; 0 before it ran.
int appliedGpuPreference();

}  // namespace tivro::runner
