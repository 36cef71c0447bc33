// The record of warnings already written about a level file and the scope that opens it on a thread.
#include "core/LogOnce.h"

namespace corvx {

namespace {

thread_local LogOnce::Record* openRecord = nullptr;

}  // namespace

LogOnce::Scope::Scope(Record& record, std::string_view file) : previous(openRecord) {
    if (record.file != file) {
        record.file = std::string(file);
        record.lines.clear();
    }
    openRecord = &record;
}

LogOnce::Scope::~Scope() {
    openRecord = previous;
}

bool LogOnce::Admit(std::string_view event, std::string_view message) {
    if (!openRecord) return true;
    std::string key;
    key.reserve(event.size() + 1 + message.size());
    key.append(event).append(1, '\n').append(message);
    if (openRecord->lines.find(key) != openRecord->lines.end()) return false;
    if (openRecord->lines.size() < Record::MaxLines) openRecord->lines.insert(std::move(key));
    return true;
}

bool LogOnce::IsOpen() {
    return openRecord != nullptr;
}

std::string_view LogOnce::File() {
    return openRecord ? std::string_view(openRecord->file) : std::string_view();
}

}  // namespace corvx
