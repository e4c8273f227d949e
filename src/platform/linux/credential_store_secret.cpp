// Credential store on the freedesktop Secret Service (gnome-keyring, KWallet) via libsecret.
// The D-Bus path calls read an entry in two round trips without building item proxies.
#define SECRET_API_SUBJECT_TO_CHANGE 1
#include <libsecret/secret.h>

#include <memory>

#include "platform/credential_store.hpp"

namespace lumora {
namespace {

struct GObjectDeleter {
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct ErrorDeleter {
  void operator()(GError* error) const { g_error_free(error); }
};
struct HashTableDeleter {
  void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
struct ValueDeleter {
  void operator()(SecretValue* value) const { secret_value_unref(value); }
};
struct StrvDeleter {
  void operator()(gchar** strv) const { g_strfreev(strv); }
};

using ServicePtr = std::unique_ptr<SecretService, GObjectDeleter>;
using CollectionPtr = std::unique_ptr<SecretCollection, GObjectDeleter>;
using ItemPtr = std::unique_ptr<SecretItem, GObjectDeleter>;
using ErrorPtr = std::unique_ptr<GError, ErrorDeleter>;
using AttributesPtr = std::unique_ptr<GHashTable, HashTableDeleter>;
using ValuePtr = std::unique_ptr<SecretValue, ValueDeleter>;
using Strv = std::unique_ptr<gchar*, StrvDeleter>;

// Items carry xdg:schema = com.lumora.desktop plus the two attributes, so
// `secret-tool lookup service com.lumora.desktop account provider:volcano` finds them.
const SecretSchema* schema() {
  static const SecretSchema value = {
      "com.lumora.desktop",
      SECRET_SCHEMA_NONE,
      {
          {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
      },
      0,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
  };
  return &value;
}

std::string describe(const char* what, GError* raw) {
  ErrorPtr error(raw);
  return std::string(what) + ": " + (error ? error->message : "未知错误");
}

AttributesPtr attributes(const std::string& service, const std::string& account) {
  GHashTable* table = g_hash_table_new(g_str_hash, g_str_equal);
  // The table borrows the strings; they outlive every call that uses it.
  g_hash_table_insert(table, const_cast<char*>("service"), const_cast<char*>(service.c_str()));
  g_hash_table_insert(table, const_cast<char*>("account"), const_cast<char*>(account.c_str()));
  return AttributesPtr(table);
}

// The process-wide service proxy; libsecret caches it and shares it between threads.
Result<ServicePtr> service() {
  GError* error = nullptr;
  SecretService* raw = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
  if (!raw) return fail(describe("无法连接系统密钥服务", error));
  return ServicePtr(raw);
}

class SecretServiceStore final : public CredentialStore {
 public:
  Result<std::optional<std::string>> read(std::string_view service_name,
                                          std::string_view account_name) override {
    auto svc = service();
    if (!svc) return fail(std::move(svc.error()));
    std::string service_text(service_name), account_text(account_name);
    auto attrs = attributes(service_text, account_text);
    GError* error = nullptr;
    gchar** unlocked_raw = nullptr;
    gchar** locked_raw = nullptr;
    // Locked items are only listed, never unlocked: that would raise a prompt.
    gboolean searched = secret_service_search_for_dbus_paths_sync(
        svc->get(), schema(), attrs.get(), nullptr, &unlocked_raw, &locked_raw, &error);
    Strv unlocked(unlocked_raw), locked(locked_raw);
    if (!searched) return fail(describe("读取密钥失败", error));
    if (!unlocked || !unlocked.get()[0]) {
      if (locked && locked.get()[0]) return fail("读取密钥失败: 密钥环已锁定");
      return std::optional<std::string>{};
    }
    ValuePtr value(secret_service_get_secret_for_dbus_path_sync(svc->get(), unlocked.get()[0],
                                                                nullptr, &error));
    if (!value) return fail(describe("读取密钥失败", error));
    gsize length = 0;
    const gchar* data = secret_value_get(value.get(), &length);
    return std::optional<std::string>(std::string(data, length));
  }

  Result<void> write(std::string_view service_name, std::string_view account_name,
                     std::string_view secret) override {
    auto svc = service();
    if (!svc) return fail(std::move(svc.error()));
    GError* error = nullptr;
    // Only an already unlocked default collection is written to; creating or unlocking
    // one would ask the user.
    CollectionPtr collection(secret_collection_for_alias_sync(
        svc->get(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error));
    if (error) return fail(describe("写入密钥失败", error));
    if (!collection) return fail("写入密钥失败: 没有默认密钥环");
    if (secret_collection_get_locked(collection.get())) return fail("写入密钥失败: 密钥环已锁定");

    std::string service_text(service_name), account_text(account_name);
    auto attrs = attributes(service_text, account_text);
    std::string label = service_text + " " + account_text;
    ValuePtr value(
        secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain"));
    ItemPtr item(secret_item_create_sync(collection.get(), schema(), attrs.get(), label.c_str(),
                                         value.get(), SECRET_ITEM_CREATE_REPLACE, nullptr, &error));
    if (!item) return fail(describe("写入密钥失败", error));
    return {};
  }
};

}  // namespace

CredentialStore& system_credential_store() {
  static SecretServiceStore store;
  return store;
}

}  // namespace lumora
