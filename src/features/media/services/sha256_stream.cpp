/*
 * Feeds chunks to a digest object taken from the hash module. The constructor gets that object or
 * throws, so add and hex use it unchecked.
 */
#include "features/media/services/sha256_stream.h"

#include <stdexcept>

#include "platform/modules/hash_runtime.h"

// Defined when the module's code is linked into the binary (tests, benchmarks).
extern "C" tivro::HashRuntime* tivroHashRuntimeEntry(int interfaceVersion) __attribute__((weak));

namespace tivro {

RuntimeModule<HashRuntime>& hashRuntimeModule() {
  // Without linked-in code the weak symbol's address is null here.
  static RuntimeModule<HashRuntime> module(kHashRuntimeModule, &tivroHashRuntimeEntry);
  return module;
}

Sha256Stream::Sha256Stream() {
  digest_ = hashRuntimeModule().require("SHA-256 isn't available on this computer.").sha256();
  if (!digest_) throw std::runtime_error("SHA-256 isn't available on this computer. libcrypto has none.");
}

// Defined here because unique_ptr needs the complete Sha256Digest to delete it, and the header
// only declares that type.
Sha256Stream::~Sha256Stream() = default;

void Sha256Stream::add(const char* data, std::size_t size) { digest_->add(data, size); }

QString Sha256Stream::hex() { return QString::fromLatin1(digest_->finish().toHex()); }

}  // namespace tivro
