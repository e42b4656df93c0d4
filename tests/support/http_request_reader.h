#pragma once
// Reads one HTTP/1.1 request off the front of what a test server has received so far.
#include <QByteArray>
#include <QMap>
#include <optional>

namespace tivro::test {

struct HttpRequestHead {
  QByteArray method;
  QByteArray target;                     // path and query as sent
  QMap<QByteArray, QByteArray> headers;  // names in lower case
  QByteArray body;
};

// The first whole request in `buffer`, which loses it; none (buffer untouched) while it is
// still incomplete.
std::optional<HttpRequestHead> takeHttpRequest(QByteArray& buffer);

}  // namespace tivro::test
