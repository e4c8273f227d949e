// Sealing and opening customers' provider keys with the server's key file.
#include "areas/ai_common/provider_keys.hpp"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include "areas/ai_common/store.hpp"
#include "core/security.hpp"

namespace lumora::platform::ai {
namespace {

// Keeps the server's secret key in a file and uses it to seal and open customers' provider keys
// with libsodium's secretbox. KeyBox::open_file creates or reads that file once per path and
// shares the box through a cache guarded by a mutex; key_box takes the path from the settings.
// provider_keys_of joins the box with the customer's active rows and returns clear keys in row
// order, which first_key_for depends on. Names and origins come from tables indexed by the
// Provider value. Values sealed under one key file cannot be opened with another.
std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Closes the descriptor on whichever return leaves the scope, so the error paths in open_file need
// no close of their own.
struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) ::close(fd);
  }
};

Result<void> read_exact(int fd, unsigned char* out, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::read(fd, out + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    // A read may deliver fewer bytes than asked, so the loop goes on until size is reached. Zero
    // means the file ended early, which counts as damage just like a read error.
    if (n <= 0) return fail("密钥文件已损坏（长度不符）");
    done += static_cast<std::size_t>(n);
  }
  return {};
}

Result<void> write_all(int fd, const unsigned char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    // A write may also take only part of the data; the next round continues after the bytes
    // already written.
    ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(std::string("无法写入密钥文件: ") + std::strerror(errno));
    done += static_cast<std::size_t>(n);
  }
  return {};
}

struct ProviderNames {
  std::string_view id;       // canonical id
  std::string_view label;    // records and statistics
  std::string_view display;  // the keys page
};

// In the order of `Provider`.
constexpr ProviderNames kNames[] = {
    {"tencent", "腾讯云 TokenHub", "腾讯云TokenHub"},
    {"alibaba", "阿里云百炼", "阿里云百炼 (DashScope)"},
    {"volcano", "火山方舟", "火山方舟 (Volcano Ark)"},
};

const ProviderNames& names_of(Provider provider) {
  // A new Provider needs a row at the same position in kNames, as well as an entry in the origins
  // table below.
  return kNames[static_cast<std::size_t>(provider)];
}

}  // namespace

// Ignores case and accepts aliases, so "DashScope" and "aliyun" both give Alibaba. Spaces are not
// trimmed here; the caller has to do that.
std::optional<Provider> parse_provider(std::string_view name) {
  std::string key = lower(name);
  if (key == "tokenhub" || key == "tencent") return Provider::Tencent;
  if (key == "dashscope" || key == "alibaba" || key == "aliyun") return Provider::Alibaba;
  if (key == "ark" || key == "volcano") return Provider::Volcano;
  return std::nullopt;
}

std::string_view provider_id(Provider provider) { return names_of(provider).id; }

std::string_view provider_label(Provider provider) { return names_of(provider).label; }

std::string_view provider_display_name(Provider provider) { return names_of(provider).display; }

// Returns a reference into settings, so it is valid only as long as that object lives.
const std::string& provider_origin(const Settings& settings, Provider provider) {
  static constexpr const std::string Settings::*kOrigins[] = {
      &Settings::tencent_origin, &Settings::alibaba_origin, &Settings::volcano_origin};
  return settings.*kOrigins[static_cast<std::size_t>(provider)];
}

// Also runs when open_file gives up after generating or reading key bytes, because the unfinished
// box is dropped there.
KeyBox::~KeyBox() { sodium_memzero(key_.data(), key_.size()); }

Result<std::shared_ptr<const KeyBox>> KeyBox::open_file(const std::filesystem::path& file) {
  static std::mutex mutex;
  static std::map<std::filesystem::path, std::shared_ptr<const KeyBox>> boxes;
  // Held during the file work too. Otherwise a second thread could find the file existing but not
  // yet fully written, and report it as damaged.
  std::lock_guard lock(mutex);
  // A hit does not touch the disk, so a key file exchanged while the server runs is not noticed
  // until a restart.
  if (auto found = boxes.find(file); found != boxes.end()) return found->second;

  std::shared_ptr<KeyBox> box(new KeyBox());
  // O_EXCL: a file that exists is read, never replaced (that would orphan every sealed key).
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    FdCloser closer{fd};
    crypto_secretbox_keygen(box->key_.data());
    // A partly written file is removed, since the next attempt would find it, refuse its length
    // and never create a new one.
    if (auto ok = write_all(fd, box->key_.data(), box->key_.size()); !ok) {
      ::unlink(file.c_str());
      return fail(ok.error());
    }
    // The key must be on disk before anything is sealed with it; losing it in a crash would make
    // those values unreadable.
    if (::fsync(fd) != 0) return fail(std::string("无法写入密钥文件: ") + std::strerror(errno));
  } else if (errno == EEXIST) {
    int in = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return fail("无法读取密钥文件 " + file.string() + ": " + std::strerror(errno));
    FdCloser closer{in};
    struct stat info {};
    // The size must match exactly, so a file that is too long is refused as well as one that is
    // too short.
    if (::fstat(in, &info) != 0 || info.st_size != static_cast<off_t>(box->key_.size())) {
      return fail("密钥文件已损坏（长度不符）: " + file.string());
    }
    // Keep the file private even when someone loosened it.
    if ((info.st_mode & 0077) != 0) ::fchmod(in, 0600);
    if (auto ok = read_exact(in, box->key_.data(), box->key_.size()); !ok) return fail(ok.error());
  } else {
    return fail("无法创建密钥文件 " + file.string() + ": " + std::strerror(errno));
  }
  // Only a completely written or read key gets here. Failures are not cached, so the next call
  // tries the file again.
  boxes.emplace(file, box);
  return std::shared_ptr<const KeyBox>(box);
}

std::string KeyBox::seal(std::string_view plain) const {
  // The layout is nonce, then MAC, then cipher text. With 24 and 16 bytes for the first two, a
  // 20-byte key takes 60 bytes, or 80 base64 characters.
  std::string raw(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
  auto* out = reinterpret_cast<unsigned char*>(raw.data());
  // Must come before the encryption, which reads the nonce from here. A fresh one each time means
  // the same key sealed twice gives different texts, so sealed values cannot be compared to find
  // duplicates.
  randombytes_buf(out, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(out + crypto_secretbox_NONCEBYTES,
                        reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), out,
                        key_.data());
  std::string encoded(sodium_base64_encoded_len(raw.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(encoded.data(), encoded.size(), out, raw.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  // The computed length includes the terminating NUL, which must not stay in the string.
  encoded.resize(std::strlen(encoded.c_str()));
  sodium_memzero(raw.data(), raw.size());
  return encoded;
}

Result<std::string> KeyBox::unseal(std::string_view sealed) const {
  // Base64 decodes to fewer bytes than it has characters, so the input size is always enough room.
  std::string raw(sealed.size(), '\0');
  std::size_t length = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(raw.data()), raw.size(), sealed.data(),
                        sealed.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      length < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
    return fail("密钥数据已损坏");
  }
  const auto* in = reinterpret_cast<const unsigned char*>(raw.data());
  // The length check above keeps this subtraction from wrapping around. 60 bytes leave 20 for the
  // key, and exactly 40 would give an empty string.
  std::string plain(length - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
  // Checks the MAC as well, so a changed value or a different key file ends in an error and not in
  // garbage text.
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                 in + crypto_secretbox_NONCEBYTES,
                                 length - crypto_secretbox_NONCEBYTES, in, key_.data()) != 0) {
    return fail("密钥数据无法解密（密钥文件可能已更换）");
  }
  return plain;
}

Result<std::shared_ptr<const KeyBox>> key_box(const Settings& settings) {
  return KeyBox::open_file(settings.provider_key_file());
}

// Fails as a whole only when the key file or the query does. Single rows with an unknown provider
// or an unreadable value are skipped, so the result can be shorter than the customer's list, or
// empty.
Result<std::vector<ProviderKey>> provider_keys_of(const Settings& settings, Connection& db,
                                                  std::int64_t user_id) {
  auto box = key_box(settings);
  if (!box) return fail(box.error());
  auto rows = active_keys(db, user_id);
  if (!rows) return fail(rows.error());
  std::vector<ProviderKey> keys;
  for (auto& row : *rows) {
    auto provider = parse_provider(row.provider_name);
    if (!provider) continue;
    auto api_key = (*box)->unseal(row.api_key_sealed);
    auto secret_key = (*box)->unseal(row.secret_key_sealed);
    // A key that cannot be opened is useless to every caller; skip it rather than fail all.
    if (!api_key || !secret_key) continue;
    keys.push_back(ProviderKey{row.id, *provider, std::move(row.provider_name), std::move(*api_key),
                               std::move(*secret_key), row.primary, row.secondary});
  }
  return keys;
}

// Returns a copy of the first match, so the order of the vector decides which key is preferred.
std::optional<ProviderKey> first_key_for(const std::vector<ProviderKey>& keys, Provider provider) {
  for (const auto& key : keys) {
    if (key.provider == provider) return key;
  }
  return std::nullopt;
}

// The result of the count is dropped on purpose: callers are not told when it could not be stored.
void note_key_use(Connection& db, std::int64_t key_id, bool success, std::int64_t now) {
  (void)count_key_use(db, key_id, success, now);
}

}  // namespace lumora::platform::ai
