#pragma once
// Where a video that went live stands, from its activation token and the clock.
#include <QString>
#include <QtGlobal>
#include <optional>

namespace tivro {

// The start time in epoch milliseconds: the token's trailing run of at least ten digits, else
// the whole token, read as milliseconds below 10^13 and as microseconds from there on.
std::optional<qint64> parseActivationTokenMs(const QString& token);

// A fraction of the duration: within [0, 1) while looping, clamped to [0, 1] otherwise. None
// unless autoplay is on, the duration is above 0 and the token gives a start time.
std::optional<double> computePlaybackProgress(const QString& activationToken, bool autoplay,
                                              std::optional<qint64> durationMs, bool loop, qint64 nowMs);

}  // namespace tivro
