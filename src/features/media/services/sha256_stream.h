#pragma once
// A SHA-256 fed in chunks (libcrypto, through the hash module), for files too large to hold:
// feed each chunk as it is read, then take the lower-case hex digest once.
#include <QString>
#include <cstddef>
#include <memory>

namespace tivro {

class Sha256Digest;

class Sha256Stream {
 public:
  // Throws std::runtime_error, with the reason, when the hash module cannot be opened or
  // libcrypto has no SHA-256.
  Sha256Stream();
  ~Sha256Stream();
  Sha256Stream(const Sha256Stream&) = delete;
  Sha256Stream& operator=(const Sha256Stream&) = delete;

  void add(const char* data, std::size_t size);
  QString hex();

 private:
  std::unique_ptr<Sha256Digest> digest_;
};

}  // namespace tivro
