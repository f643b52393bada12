#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talkwren {

// A multipart/form-data body under one boundary. Each part is written as "--", the boundary,
// CRLF, its header lines, an empty line, its content and CRLF; the body ends with "--", the
// boundary, "--" and CRLF.
class MultipartForm {
public:
    struct Part {
        // The header lines without their final line break, for example
        // "Content-Disposition: form-data; name=\"model\"".
        std::string headers;
        std::string_view content;
    };

    // "Talkwren-" and a fresh UUID, new for every form.
    MultipartForm();

    const std::string& boundary() const { return boundary_; }
    std::string contentType() const { return "multipart/form-data; boundary=" + boundary_; }
    std::string body(const std::vector<Part>& parts) const;

private:
    std::string boundary_;
};

} // namespace talkwren
