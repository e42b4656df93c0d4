#pragma once
// How a media length reads on tiles and badges.
#include <QString>

#include <optional>

namespace tivro {

// "00:05", "59:59", "1:00:00"; none for an absent, zero or negative length.
std::optional<QString> formatMediaDuration(std::optional<qint64> ms);

}  // namespace tivro
