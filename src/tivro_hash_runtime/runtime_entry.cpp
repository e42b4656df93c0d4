// The module's one exported name: SHA-256 from libcrypto, when the program was built with this
// interface.
#include <openssl/evp.h>

#include "platform/modules/hash_runtime.h"

namespace tivro::hash_runtime {
namespace {

// Owns a context that is already initialised for SHA-256 and frees it on destruction.
class EvpSha256 final : public Sha256Digest {
 public:
  explicit EvpSha256(EVP_MD_CTX* context) : context_(context) {}
  ~EvpSha256() override { EVP_MD_CTX_free(context_); }
  void add(const char* data, std::size_t size) override { EVP_DigestUpdate(context_, data, size); }
  // Returns the raw digest bytes, 32 for SHA-256, not hex text; an empty array means failure.
  // Finalising ends the context's run, so one object serves one digest.
  QByteArray finish() override {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context_, out, &length) != 1) return {};
    return QByteArray(reinterpret_cast<const char*>(out), int(length));
  }

 private:
  EVP_MD_CTX* context_;
};

class Runtime final : public HashRuntime {
 public:
  std::unique_ptr<Sha256Digest> sha256() override {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    if (!context) return nullptr;
    if (EVP_DigestInit_ex(context, EVP_sha256(), nullptr) != 1) {
      // EvpSha256 takes ownership only at the last step, so a failed init has to free the context
      // here.
      EVP_MD_CTX_free(context);
      return nullptr;
    }
    return std::make_unique<EvpSha256>(context);
  }
};

}  // namespace
}  // namespace tivro::hash_runtime

// C linkage keeps the exported name unmangled, so it can be looked up by its plain spelling.
extern "C" tivro::HashRuntime* tivroHashRuntimeEntry(int interfaceVersion) {
  return tivro::runtimeOfVersion<tivro::hash_runtime::Runtime>(interfaceVersion, tivro::kHashRuntimeModule.interfaceVersion);
}
