// A streaming multipart/form-data reader, so large uploads never sit in memory.
#pragma once

#include <httplib.h>

#include <functional>
#include <string>

namespace lumora::platform {

// Where a body comes from: called once, it feeds the body to the receiver in pieces.
using BodySource = std::function<bool(const httplib::ContentReceiver&)>;

// Reads a multipart/form-data body piece by piece: `header` at the start of each part, then
// `receiver` with that part's content, so a large file never has to sit in memory. False when
// the body is not well-formed multipart or a callback stopped the reading.
bool read_multipart(const std::string& content_type, const BodySource& source,
                    const httplib::MultipartContentHeader& header,
                    const httplib::ContentReceiver& receiver);

}  // namespace lumora::platform
