// Storing uploads under generated names in each user's folder, with their kind sniffed.
#include "areas/media/uploads.hpp"

#include <fstream>
#include <system_error>

#include "areas/media/store.hpp"
#include "core/records.hpp"
#include "core/security.hpp"

namespace lumora::platform::uploads {
namespace {

// The address scheme hangs on this prefix: record builds each new url from it, and upload_path
// accepts only paths that begin with it.
constexpr std::string_view kPrefix = "/uploads/";

// One folder per user, named by the decimal id. record and owned_upload build the same path
// themselves, so a change of layout has to be made in all three.
Result<std::filesystem::path> user_dir(const Settings& settings, std::int64_t user_id) {
  return private_dir(settings.uploads_dir() / std::to_string(user_id));
}

// The path part of an address: "/uploads/…" as given, or taken from an http(s) address.
std::optional<std::string> upload_path(std::string_view url) {
  // The host is dropped without being compared; only the path after it is used to find the row.
  for (std::string_view scheme : {"http://", "https://"}) {
    if (url.substr(0, scheme.size()) == scheme) {
      auto slash = url.find('/', scheme.size());
      // A host with no path after it cannot name an upload.
      if (slash == std::string_view::npos) return std::nullopt;
      url.remove_prefix(slash);
      break;
    }
  }
  // Query and fragment are cut off, so "/uploads/7/a.png?v=2" is looked up as "/uploads/7/a.png".
  // With neither present the position is npos and the whole text stays.
  url = url.substr(0, url.find_first_of("?#"));
  if (url.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  return std::string(url);
}

// Last step of store_bytes and adopt_file: the file must already stand under its final name,
// because the path is only put together here, not checked.
Result<StoredUpload> record(const Settings& settings, Connection& db, std::int64_t user_id,
                            const std::string& name, std::int64_t size, const MediaKind& kind,
                            std::string_view original_name, std::int64_t now) {
  StoredUpload upload;
  upload.user_id = user_id;
  upload.url = std::string(kPrefix) + std::to_string(user_id) + "/" + name;
  upload.path = settings.uploads_dir() / std::to_string(user_id) / name;
  upload.original_name = std::string(original_name.substr(0, 255));
  upload.mime_type = kind.mime_type;
  upload.size = size;
  auto id = insert_upload(
      db, {user_id, upload.url, name, upload.original_name, upload.mime_type, size}, now);
  // Without a row nothing could find the file again, so it is removed. An error from the removal
  // is dropped so that the caller gets the one from the insert.
  if (!id) {
    std::error_code ignored;
    std::filesystem::remove(upload.path, ignored);
    return fail(id.error());
  }
  upload.id = *id;
  return upload;
}

}  // namespace

// The tests run in order and the first match wins. Each one checks the length before it reads, so
// empty or very short data falls through to nothing.
std::optional<MediaKind> sniff_media(std::string_view data) {
  auto starts = [&](std::string_view magic, std::size_t at = 0) {
    return data.size() >= at + magic.size() && data.substr(at, magic.size()) == magic;
  };
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(data[i]); };
  if (starts("\x89PNG\r\n\x1a\n")) return MediaKind{"png", "image/png"};
  if (starts("\xFF\xD8\xFF")) return MediaKind{"jpg", "image/jpeg"};
  if (starts("GIF87a") || starts("GIF89a")) return MediaKind{"gif", "image/gif"};
  // Bytes 4 to 7 of a RIFF file hold its size, so the form name that tells WebP from WAVE is read
  // at 8.
  if (starts("RIFF") && starts("WEBP", 8)) return MediaKind{"webp", "image/webp"};
  if (starts("RIFF") && starts("WAVE", 8)) return MediaKind{"wav", "audio/wav"};
  if (starts("ID3")) return MediaKind{"mp3", "audio/mpeg"};
  if (starts("OggS")) return MediaKind{"ogg", "audio/ogg"};
  if (starts("fLaC")) return MediaKind{"flac", "audio/flac"};
  // A frame starts with eleven set bits, the first byte and the top three of the second. FF FB
  // gives 0xFB & 0x06 = 2 and is mp3; FF F1 gives 0 and is aac.
  if (data.size() >= 2 && byte(0) == 0xFF && (byte(1) & 0xE0) == 0xE0) {
    // MPEG audio frame: layer bits 00 mark an AAC (ADTS) stream instead.
    if ((byte(1) & 0x06) == 0) return MediaKind{"aac", "audio/aac"};
    return MediaKind{"mp3", "audio/mpeg"};
  }
  // The box size comes first, then "ftyp" at 4 and the major brand at 8 to 11, hence the twelve
  // bytes. A brand not listed below is refused here and tried against nothing else.
  if (starts("ftyp", 4) && data.size() >= 12) {
    std::string_view brand = data.substr(8, 4);
    // Brands are four characters long, so the trailing spaces belong to the comparison.
    if (brand == "M4A ") return MediaKind{"m4a", "audio/mp4"};
    if (brand == "qt  ") return MediaKind{"mov", "video/quicktime"};
    for (std::string_view video : {"isom", "iso2", "iso4", "iso5", "iso6", "mp41", "mp42", "avc1",
                                   "M4V ", "mmp4", "dash", "MSNV"}) {
      if (brand == video) return MediaKind{"mp4", "video/mp4"};
    }
    return std::nullopt;
  }
  // Matroska and WebM share this EBML signature. The name "webm" within the first 64 bytes tells
  // them apart; without it the file counts as mkv.
  if (starts("\x1A\x45\xDF\xA3")) {
    if (data.substr(0, 64).find("webm") != std::string_view::npos) {
      return MediaKind{"webm", "video/webm"};
    }
    return MediaKind{"mkv", "video/x-matroska"};
  }
  return std::nullopt;
}

Result<std::optional<StoredUpload>> owned_upload(const Settings& settings, Connection& db,
                                                 std::int64_t user_id, std::string_view url) {
  auto path = upload_path(url);
  // An address that is not an upload's is an ordinary empty answer; only a failed database lookup
  // is returned as an error.
  if (!path) return std::optional<StoredUpload>();
  auto row = find_owned(db, user_id, *path);
  if (!row) return fail(row.error());
  if (!*row) return std::optional<StoredUpload>();
  StoredUpload upload;
  upload.id = (*row)->id;
  upload.user_id = user_id;
  upload.url = *path;
  // The path comes from the user id and the name kept in the row, not from the text of the
  // address.
  upload.path = settings.uploads_dir() / std::to_string(user_id) / (*row)->stored_name;
  upload.original_name = std::move((*row)->original_name);
  upload.mime_type = std::move((*row)->mime_type);
  upload.size = (*row)->size;
  std::error_code ec;
  // A row whose file is gone counts as no upload. With ec passed in, a failing check reads as "not
  // a file" instead of throwing.
  if (!std::filesystem::is_regular_file(upload.path, ec)) return std::optional<StoredUpload>();
  return std::optional<StoredUpload>(std::move(upload));
}

Result<StoredUpload> store_bytes(const Settings& settings, Connection& db, std::int64_t user_id,
                                 std::string_view bytes, const MediaKind& kind,
                                 std::string_view original_name, std::int64_t now) {
  auto dir = user_dir(settings, user_id);
  if (!dir) return fail(dir.error());
  // A generated name: the uploaded name never reaches the file system.
  std::string name = random_hex(16) + "." + kind.extension;
  // The bytes go to a hidden name in the same folder first, so a half-written file never stands
  // under the final name and the rename stays within one folder.
  std::filesystem::path temporary = *dir / ("." + name + ".part");
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the last buffered bytes, so a full disk may show only here; the stream is
    // therefore tested after it.
    out.close();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return fail("无法写入文件 " + temporary.string());
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, *dir / name, ec);
  if (ec) {
    std::filesystem::remove(temporary, ec);
    return fail("无法保存文件: " + ec.message());
  }
  return record(settings, db, user_id, name, static_cast<std::int64_t>(bytes.size()), kind,
                original_name, now);
}

Result<StoredUpload> adopt_file(const Settings& settings, Connection& db, std::int64_t user_id,
                                const std::filesystem::path& file, const MediaKind& kind,
                                std::string_view original_name, std::int64_t now) {
  auto dir = user_dir(settings, user_id);
  if (!dir) return fail(dir.error());
  std::error_code ec;
  // The size is read before the move, since nothing is left at the old path afterwards.
  auto size = std::filesystem::file_size(file, ec);
  if (ec) return fail("无法读取文件 " + file.string() + ": " + ec.message());
  std::string name = random_hex(16) + "." + kind.extension;
  // A rename does not copy between file systems. When it fails, the source file stays where it was
  // for the caller to deal with.
  std::filesystem::rename(file, *dir / name, ec);
  if (ec) return fail("无法保存文件: " + ec.message());
  return record(settings, db, user_id, name, static_cast<std::int64_t>(size), kind, original_name,
                now);
}

// Addresses are handled one by one, and the first database error ends the loop with the earlier
// ones already removed. An address listed twice does no harm: the second time its row is gone and
// it is skipped.
Result<void> release_unreferenced(const Settings& settings, Connection& db, std::int64_t user_id,
                                  const std::vector<std::string>& urls) {
  for (const std::string& url : urls) {
    auto owned = owned_upload(settings, db, user_id, url);
    if (!owned) return fail(owned.error());
    if (!*owned) continue;
    auto used = referenced(db, (*owned)->url);
    if (!used) return fail(used.error());
    if (*used) continue;
    // The row goes before the file, so a failed delete leaves both in place and no row is left
    // pointing at a removed file.
    if (auto removed = delete_upload(db, (*owned)->id); !removed) return fail(removed.error());
    std::error_code ignored;
    std::filesystem::remove((*owned)->path, ignored);
  }
  return {};
}

Result<std::filesystem::path> scratch_dir(const Settings& settings) {
  // adopt_file moves files out of here by rename, which needs the same file system. User folders
  // have numeric names, so "tmp" cannot clash with one.
  return private_dir(settings.uploads_dir() / "tmp");
}

}  // namespace lumora::platform::uploads
