#include "core/MultipartForm.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Reads the body back the way a server splits it, at each line break followed by the delimiter.
std::vector<std::string_view> contentsOf(std::string_view body, const std::string& boundary) {
    const std::string delimiter = "--" + boundary;
    const std::string opening = delimiter + "\r\n";
    const std::string closing = "\r\n" + delimiter + "--\r\n";
    if (!body.starts_with(opening) || !body.ends_with(closing)) std::abort();
    std::vector<std::string_view> contents;
    std::size_t at = opening.size();
    const std::size_t end = body.size() - closing.size();
    while (at <= end) {
        const std::size_t headersEnd = body.find("\r\n\r\n", at);
        const std::size_t next = body.find("\r\n" + delimiter, at);
        if (headersEnd == std::string_view::npos || next == std::string_view::npos || next < headersEnd) std::abort();
        contents.push_back(body.substr(headersEnd + 4, next - headersEnd - 4));
        at = next + 2 + opening.size();
    }
    return contents;
}

} // namespace

// Outside bytes (the recording, prompt texts) as the parts' contents, split at each NUL byte: every
// content comes back whole from the written body.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<talkwren::MultipartForm::Part> parts;
    for (std::size_t start = 0; start <= input.size();) {
        const std::size_t stop = std::min(input.find('\0', start), input.size());
        parts.push_back({"Content-Disposition: form-data; name=\"part\"", input.substr(start, stop - start)});
        start = stop + 1;
    }
    const talkwren::MultipartForm form;
    const std::string body = form.body(parts);
    const std::vector<std::string_view> contents = contentsOf(body, form.boundary());
    if (contents.size() != parts.size()) std::abort();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (contents[i] != parts[i].content) std::abort();
    }
    return 0;
}
