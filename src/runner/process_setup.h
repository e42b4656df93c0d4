#pragma once
// The steps of start-up that run before the UI toolkit exists: they only read files and set
// the process environment, so no toolkit or plug-in thread can race them.
#include "runner/project.h"

#include <QString>
#include <QStringList>
#include <optional>

#include "platform/os/gpu_adapters.h"

namespace tivro::runner {

// Each argument after the program name, decoded strictly as UTF-8; an argument that is not
// valid UTF-8 arrives as an empty string in its place.
QStringList commandLineArguments(int argc, const char* const* argv);

// TIVRO_DATA_DIR when set, else the generic data location followed by Tivro/Tivro.
QString dataFolderPath();

// `gpu_preference` in the data folder.
QString gpuPreferenceFilePath();

// On a Wayland session asks Qt for X11 (xcb) unless a platform was chosen explicitly:
// output windows must be placed exactly on their displays, which Wayland does not allow.
void preferX11Platform();

// The id of the display the audience was last assigned to, as the outputs settings stored it
// in the library database; none when there is none or the database cannot be read. Reads only.
std::optional<QString> storedAudienceDisplayId(const QString& databasePath);

// Builds the project and applies the GPU preference file: TIVRO_GPU_PREFERENCE is set, and
// unless DRI_PRIME is set already, Mesa is asked for the adapter of that choice among
// `adapters` (power saving the integrated one, high performance the discrete one, automatic
// the one driving the audience's display).
Project prepareProcess(int argc, const char* const* argv, const QString& installDataFolder,
                       const GpuAdapterEnumerator& adapters = GpuAdapterEnumerator());

}  // namespace tivro::runner
