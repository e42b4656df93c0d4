#pragma once
// SHA-256 comes from libcrypto, which lives in a module of its own (libtivro_hash_runtime.so,
// beside the plug-ins), opened at the first digest: a start that hashes nothing does not load
// it. libcrypto is about ten times as fast as QCryptographicHash here (it uses the processor's
// SHA instructions), which is what media imports and backups of large files wait on.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <memory>

#include "platform/modules/runtime_module.h"

namespace tivro {

class Sha256Digest {
 public:
  virtual ~Sha256Digest() = default;
  virtual void add(const char* data, std::size_t size) = 0;
  // The 32 bytes of the digest; once.
  virtual QByteArray finish() = 0;
};

class HashRuntime {
 public:
  // Null when libcrypto offers no SHA-256.
  virtual std::unique_ptr<Sha256Digest> sha256() = 0;

 protected:
  ~HashRuntime() = default;
};

// The interface version is raised whenever the classes above change, so a module of another
// build is refused.
inline constexpr RuntimeModuleInfo kHashRuntimeModule{.fileName = "libtivro_hash_runtime.so",
                                                      .entryName = "tivroHashRuntimeEntry",
                                                      .interfaceVersion = 1,
                                                      .noun = "hash module"};
using HashRuntimeLoad = RuntimeModule<HashRuntime>::Load;
RuntimeModule<HashRuntime>& hashRuntimeModule();

}  // namespace tivro
