#pragma once
// The program in a child process (this test binary run again, as ProgramExitChild) on a
// virtual X server, and the ways a person or the system closes it.
#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tivro::exit_road {

inline constexpr const char* kChildMarker = "TIVRO_PROGRAM_EXIT_CHILD";
// Set for the child: once up, it imports this many text slides, as Import text… of a large file
// does, and says how the import ended.
inline constexpr const char* kImportSlides = "TIVRO_PROGRAM_EXIT_IMPORT";
// Set for the child: its library closes, and then the close fails, as a disk that fills up at
// the last write would make it.
inline constexpr const char* kFailingClose = "TIVRO_PROGRAM_EXIT_FAILING_CLOSE";
// Set for the child with the import: it runs as the sidebar runs it, under the card with its
// Cancel, and the child says where that Cancel is once the card is up.
inline constexpr const char* kImportCancellable = "TIVRO_PROGRAM_EXIT_CANCELLABLE";
// Set for the child: once up, it imports the PDF at this path as Import slides… does, and says
// each step as it begins ("pdf.rendering", "pdf.copying", "pdf.creating").
inline constexpr const char* kImportPdf = "TIVRO_PROGRAM_EXIT_PDF";

// Set for the child: its library's close waits until a file is at this path, as a close held
// up by work still stopping would.
inline constexpr const char* kHeldClose = "TIVRO_PROGRAM_EXIT_HELD_CLOSE";

bool isChild();
QStringList callsIn(const QString& path);
bool waitFor(const std::function<bool()>& done, int ms);
// Starts the child on the data folder: the program, in this test binary, on the X server.
bool startChild(QProcess& program, QProcessEnvironment environment, const QString& dataFolder);
void readInto(QProcess& program, QByteArray& output);
// From the close's start in the child to its runner's end, by the child's clock; none without
// both lines.
std::optional<qint64> closeTookMs(const QString& log);

enum class WayOut { sigterm, sigint, sighup, altF4, windowManager, closeButton };
const char* nameOf(WayOut way);
// Closes the program that way. A close through the window counts as sent once the main window
// is unmapped (the closing card that may follow is a window of its own); a signal once sent.
bool closeProgram(WayOut way, const QProcessEnvironment& environment, const QProcess& program);

// The main window (the first shown window named Tivro), and whether a window is shown.
QString mainWindow(const QProcessEnvironment& environment);
bool isShown(const QProcessEnvironment& environment, const QString& window);
// What the X server's screen shows now, every window on it; null when it cannot be read.
QImage screenOf(const QProcessEnvironment& environment);

std::optional<QString> xdotool(const QProcessEnvironment& environment, const QStringList& arguments);

}  // namespace tivro::exit_road
