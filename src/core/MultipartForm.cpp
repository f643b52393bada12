#include "core/MultipartForm.h"

#include "core/Uuid.h"

namespace talkwren {

MultipartForm::MultipartForm() : boundary_("Talkwren-" + Uuid::random().toString()) {}

std::string MultipartForm::body(const std::vector<Part>& parts) const {
    static constexpr std::string_view lineBreak = "\r\n";
    std::size_t size = boundary_.size() + 6;
    for (const Part& part : parts) size += boundary_.size() + part.headers.size() + part.content.size() + 10;

    // The audio is the bulk of a body: reserve once so it is copied exactly once.
    std::string body;
    body.reserve(size);
    for (const Part& part : parts) {
        body.append("--").append(boundary_).append(lineBreak);
        body.append(part.headers).append(lineBreak).append(lineBreak);
        body.append(part.content).append(lineBreak);
    }
    body.append("--").append(boundary_).append("--").append(lineBreak);
    return body;
}

} // namespace talkwren
